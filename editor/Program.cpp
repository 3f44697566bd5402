#include "editor/Program.h"

#include "editor/ConfFrm.h"
#include "editor/InfoFrm.h"
#include "editor/MainFrm.h"
#include "exchange/ParsFrm.h"
#include "exchange/SelFrm.h"
#include "link/AddrFrm.h"
#include "link/PasswordDlg.h"
#include "link/PinFrm.h"
#include "link/ccTfrm.h"
#include "tools/CheckFrm.h"
#include "tools/CprgFrm.h"
#include "tools/DwnlFrm.h"
#include "tools/ErFrm.h"
#include "tools/FtFrm.h"

#include <QPointer>

namespace {
QList<QWidget*> g_windows;
}

QList<QWidget*> CreateAllWindows() {
    DestroyAllWindows();
    // The main window first; the dialogs are owned by it (and centred on it),
    // the hidden serial window is a window of its own that is never shown.
    // The tool windows and the section chooser get it as their host too.
    MainFrm = new TMainFrm;
    g_windows << MainFrm;
    ccTfrm = new TccTfrm;
    g_windows << ccTfrm;
    DwnlFrm = new TDwnlFrm(*MainFrm, MainFrm);
    g_windows << DwnlFrm;
    CprgFrm = new TCprgFrm(*MainFrm, MainFrm);
    g_windows << CprgFrm;
    PasswordDlg = new TPasswordDlg(MainFrm);
    g_windows << PasswordDlg;
    ErFrm = new TErFrm(*MainFrm, MainFrm);
    g_windows << ErFrm;
    SelFrm = new TSelFrm(MainFrm);
    g_windows << SelFrm;
    CheckFrm = new TCheckFrm(*MainFrm, MainFrm);
    g_windows << CheckFrm;
    FtFrm = new TFtFrm(*MainFrm, MainFrm);
    g_windows << FtFrm;
    AddrFrm = new TAddrFrm(MainFrm);
    g_windows << AddrFrm;
    PinFrm = new TPinFrm(MainFrm);
    g_windows << PinFrm;
    ParsFrm = new TParsFrm(MainFrm, MainFrm);
    g_windows << ParsFrm;
    InfoFrm = new TInfoFrm(MainFrm);
    g_windows << InfoFrm;
    ConfFrm = new TConfFrm(MainFrm);
    g_windows << ConfFrm;
    return g_windows;
}

void DestroyAllWindows() {
    // Every window that exists goes, whoever made it: the dialogs first, in
    // the reverse order of creation (they may hold the main window as their
    // host), then the main window and the serial window. A dialog that its
    // owner took along is not deleted twice.
    const QList<QPointer<QWidget>> windows{ConfFrm, InfoFrm,  ParsFrm, PinFrm, AddrFrm,
                                           FtFrm,   CheckFrm, SelFrm,  ErFrm,  PasswordDlg,
                                           CprgFrm, DwnlFrm,  MainFrm, ccTfrm};
    ConfFrm = nullptr;
    InfoFrm = nullptr;
    ParsFrm = nullptr;
    PinFrm = nullptr;
    AddrFrm = nullptr;
    FtFrm = nullptr;
    CheckFrm = nullptr;
    SelFrm = nullptr;
    ErFrm = nullptr;
    PasswordDlg = nullptr;
    CprgFrm = nullptr;
    DwnlFrm = nullptr;
    MainFrm = nullptr;
    ccTfrm = nullptr;
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    g_windows.clear();
}
