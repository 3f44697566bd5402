#pragma once
// Firmware upgrade window: chooses a firmware file and sends it to the
// selector's boot loader.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "tools/ToolDialog.h"

class QFileDialog;
class QLabel;
class QProgressBar;
class QPushButton;

class TDwnlFrm : public TToolDialog {
    Q_OBJECT
public:
    explicit TDwnlFrm(TToolHost& Host, QWidget* parent = nullptr);
    void init_language();

    // Brings the selector into its boot loader and reads its identification:
    // 0 ready (BootIdent holds it, the port runs at the boot loader's rate),
    // 1 access refused (already reported), 2 no boot loader answered.
    quint8 start_monitor();
    // Sends the chosen file record by record; ends with the port at 9600 baud
    // and the log recording again, whatever happened. Always 0.
    quint8 download_prgm();

    void FormActivate() override;
    void FormClose() override;
    void Button1Click(); // Close
    void Button2Click(); // Open file
    void Button3Click(); // Start

    bool FileChosen = false;
    QByteArray BootIdent;

    QPushButton* Button2 = nullptr; // "Open file"
    QLabel* Label1 = nullptr;       // full name of the chosen file
    QPushButton* Button3 = nullptr; // "Start"
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label2 = nullptr;       // state and result text
    QPushButton* Button1 = nullptr; // "Close"
    QFileDialog* OpenDialog1 = nullptr;

private:
    // The lines of the file named by Label1, every one a record that can be
    // sent; raises the file error naming the file when it cannot be read or
    // holds a line that cannot be sent.
    QList<QByteArray> ReadFirmwareFile() const;
    // The records that Start read and checked before the selector was
    // switched; the transfer sends these, so a file changed on the disk in
    // between is not read a second time.
    std::optional<QList<QByteArray>> m_records;
    // Sends one record unframed; the status byte, '6' when none came.
    char SendRecord(const QByteArray& record, int polls);
    // The identification exchange at the given rate; true when 9 bytes came.
    bool Identify(int baud);
};

extern TDwnlFrm* DwnlFrm;
