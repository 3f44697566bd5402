#pragma once
// The dump converter's only window: choose .csd dump files and convert each
// into a coin selector XML file of the same name.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QFileDialog;
class QLabel;
class QListWidget;
class QPushButton;

class Tdumpconvform : public QWidget {
    Q_OBJECT
public:
    explicit Tdumpconvform(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QPushButton* Button3 = nullptr; // "Open file(s)"
    QPushButton* Button2 = nullptr; // "Exit"
    QLabel* Label2 = nullptr;       // status line
    QFileDialog* OpenDialog1 = nullptr;
    QListWidget* ListBox1 = nullptr; // hidden: output lines of the file being converted
    QListWidget* ListBox3 = nullptr; // hidden: key names of [Configurations]
    QListWidget* ListBox4 = nullptr; // hidden: the same key names for the country codes

    QString TemplateDir;

    void FormActivate();
    void Button3Click();
    void Button2Click();
    // Converts the files in order; the first error ends the run (the error is
    // shown, the remaining files are skipped, "Finished" is not shown).
    void ConvertFiles(const QStringList& Files);

    // Shows an error text; the default is a modal error box.
    std::function<void(const QString&)> ShowError;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_activated = false;
};
