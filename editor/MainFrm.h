/*
 * Declares the main window as one widget that is also the link listener and the tool host, so the
 * same object can be handed to code that needs either role. The program-wide fields are declared
 * here, before the subsystem fragments are spliced textually into the class body. Every fragment
 * can therefore use these fields directly, and each fragment's members start in the public
 * section. The global pointer gives the rest of the program access to the one instance.
 */
#pragma once
// The main window. It is one class whose methods live in the folder of their
// subsystem; each subsystem declares its members in its own fragment below.
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>

#include "link/LinkListener.core.h"
#include "link/NVMemory.core.h"
#include "link/ToolHost.core.h"
#include "platform/Globals.core.h"

// Forward declarations keep the widget headers out of every file that includes this header, so the
// fragments can hold only pointers or references to these types.
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QCheckBox;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QFile;
class QMovie;
class QGroupBox;
class QFrame;
class QRadioButton;
class QFileDialog;
class QSize;
class QShowEvent;
class QCloseEvent;
class TScrewPanel;
class TAMTrBmp;
class TSpinEdit;
class TumNumberEdit;

class TMainFrm : public QWidget, public TLinkListener, public TToolHost {
    Q_OBJECT
public:
    // CreateAllWindows calls this with no parent, so the main window is a top-level window.
    explicit TMainFrm(QWidget* parent = nullptr);
    ~TMainFrm() override;

    // Program-wide state (fields of the main window).
    QString ProgramDir;
    quint8 TerminalOn = 0;
    quint8 SectionsMask = 0;
    QString ComPortName;
    std::array<quint8, 4> AccessMasks{0, 0, 0, 0};
    quint8 UnlockFlags = 0;
    QString EnteredPin;
    quint8 SkipPinCheck = 0;
    quint8 ShowMessages = 0;
    QString CountryCodes;
    int StatChangedMask = 0;
    quint8 DipSwitchMode = 0;
    int FirstInputIndex = 0;

#include "editor/MainFrm.channels.inc"
#include "editor/MainFrm.country.inc"
#include "editor/MainFrm.edit.inc"
#include "editor/MainFrm.editor.inc"
#include "editor/MainFrm.host.inc"
#include "editor/MainFrm.image.inc"
#include "exchange/MainFrm.exchange.inc"
#include "exchange/MainFrm.stats.inc"
#include "link/MainFrm.access.inc"
#include "link/MainFrm.dialogs.inc"
#include "link/MainFrm.log.inc"
#include "tools/MainFrm.check.inc"
#include "tools/MainFrm.tools.inc"
};

// Set by CreateAllWindows and reset to null by DestroyAllWindows, so it is null before the windows
// are created and after they are destroyed.
extern TMainFrm* MainFrm;
