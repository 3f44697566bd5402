#pragma once
// Factory test window: the test station of the production line (factory
// mode only). Its rules live in FtFrm.core.h.
#include <QByteArray>
#include <QColor>
#include <QDialog>
#include <optional>

#include "link/ToolHost.core.h"
#include "tools/FtFrm.core.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QShowEvent;
class QTimer;

class TFtFrm : public QDialog {
    Q_OBJECT
public:
    explicit TFtFrm(TToolHost& Host, QWidget* parent = nullptr);
    void init_language();

    // Event handlers.
    void FormActivate();
    void Timer84Timer();
    // Close: stops the station; the window closes once a running cycle has
    // returned.
    void Button1Click();

    // The six steps, each true when its part passed, and the check after a pass.
    bool RunFactoryTests();
    bool LoadTestLimits();
    bool TestDipSwitches();
    bool TestOptoSensors();
    bool TestOutputsAndSolenoid();
    bool TestAnalogCircuit();
    bool CalibrateByInsertion();
    void RunInsertionCheck();

    // The path of Production.ini in the program folder.
    QString ProductionPath() const;

    bool TestRunning = false;
    QString FactoryDeviceType;
    TProductionLimits Limits;

    QFrame* Panel2 = nullptr; // colour field of the state
    QFrame* Panel1 = nullptr;
    QLabel* Label2 = nullptr;        // state text on Panel1
    QListWidget* ListBox1 = nullptr; // calibration samples and accepted coins
    QLineEdit* Edit1 = nullptr;      // running means of the calibration
    QListWidget* ListBox2 = nullptr; // section names of Production.ini (hidden)
    QPushButton* Button1 = nullptr;  // "Close"
    QTimer* Timer84 = nullptr;       // 350 ms, off at creation

    static const QColor Waiting; // yellow
    static const QColor Testing; // cyan
    static const QColor Passed;  // green
    static const QColor Failed;  // red
    QColor PanelColor() const;

public slots:
    // The window closes only through its Close button.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One request to DeviceAddress: the reply's data bytes when a complete
    // reply with a good checksum arrived (with OnlyAck, only when its header
    // is 0 as well).
    std::optional<QByteArray> Ask(const QByteArray& Cmd, int Polls, bool OnlyAck = false,
                                  bool RawCmd = true);
    bool SimplePoll();
    // The cycle of one selector (Timer84Timer without its bookkeeping).
    void RunCycle();
    void CloseWindow();
    void IdentifyDevice();
    void SetPanel(const QColor& colour);
    void SetListColour(const QColor& colour);
    // No box appears once Close was pressed.
    void ErrorBox(const QString& text);
    // Writes output 7's kept record back and stores it; false after a failure.
    bool RestoreOutput7(const QByteArray& record);

    TToolHost& m_host;
    bool m_inCycle = false; // Timer84Timer runs
    bool m_closing = false; // Close was pressed; the window has not closed yet
};

extern TFtFrm* FtFrm;
