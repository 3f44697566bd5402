#pragma once
// The main window with its Configuration page in a folder of its own: small
// catalog files, the lists filled as the start-up fills them, and helpers to
// put an image on the holders and read it back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "editor/MainFrm.h"
#include "editor/Program.h"
#include "platform/ComPort.h"
#include "platform/Messages.h"
#include "platform/SpinEdit.h"
#include "tests/support/ProgramFolder.h"
#include "widgets/ResourceLocalizer.core.h"

// A settings file with three display types, DIP switch modes, warnings and
// two separator presets.
inline const char* const kPageSettings =
    "[SETTINGS]\r\nTime base=0096\r\n"
    "[Displays]\r\nNo display=1\r\nLED=1\r\nLCD=1\r\n"
    "[No display]\r\ndsp_opt=00\r\n"
    "[LED]\r\nCredit=01\r\nValue=03\r\ndsp_opt=00\r\n"
    "[LCD]\r\nCredit=01\r\nCredit and value=03\r\nTime=04\r\ndsp_opt=02\r\n"
    "[Dip switch modes]\r\nInhibits=00\r\nCredit=01\r\nCode 12=12\r\n"
    "[Warnings]\r\nNone=00\r\nJam=01\r\nTimeout=BF\r\n"
    "[Separators]\r\nNo sorter=08\r\nTwo ways=02\r\nThree ways=03\r\n"
    "[No sorter]\r\nOut4=\r\n"
    "[Two ways]\r\nOut4=0103FFFFFFFF0100YNNY\r\n"
    "[Three ways]\r\nOut4=0103FFFFFFFF0100YNNY\r\nOut5=0103FFFFFFFF0100YNNY\r\n";

// A line-function catalog.
inline const char* const kPageCatalog =
    "[OUTPUTS]\r\nFree=FFFFFFFFFFFFFFFFNNNY\r\nPulse=0000FFFFFFFF1414YYYN\r\n"
    "Sorter=0103FFFFFFFF0100YNYN\r\nTimer=0404FFFFFFFF0100YNNN\r\nValue=050001FFFFFF1414YYNN\r\n"
    "Warning=070600FFFFFF0000NNNN\r\n"
    "[INPUTS]\r\nOff=FFFFFFFFFFFFFFFFNNNN\r\nCount=8301FFFFFFFF01FFYNNN\r\n"
    "Divide=8701FFFFFFFF01FFYNNN\r\n"
    "[Pulse]\r\nNote=Pulse per coin\r\nCredit=01Y\r\nStop time=FFY\r\ndisplay mask=01\r\n"
    "dip switches=00\r\n"
    "[Sorter]\r\nNote=Sorter gate\r\nsorter num=FFY\r\ndip switches=0102\r\n"
    "[Timer]\r\nNote=Timer\r\nTime multiplyer=01Y\r\nTime out warning=00Y\r\ndisplay mask=04\r\n"
    "[Value]\r\nNote=Value\r\nMult val=01Y\r\ndisplay mask=02\r\n"
    "[Warning]\r\nNote=Warning\r\n"
    "[Count]\r\nNote=Counter\r\ndisplay mask=01\r\n";

class ConfigPage : public ::testing::Test, protected TProgramFolder {
protected:
    void SetUp() override {
        Enter();
        Write(QStringLiteral("qv36.ini"), kPageSettings);
        Write(QStringLiteral("io.ini"), kPageCatalog);
        CreateAllWindows();
        m = MainFrm;
        FillLists();
    }

    void TearDown() override { Leave(); }

    // The lists as the start-up fills them from the files of the folder.
    void FillLists() {
        m->StartupCatalogs();
        m->StartupWarnings();
        m->StartupLineFunctions();
    }

    // Common parameters: 18 bytes as 36 digits, then the used-flags.
    static QString Params(const QString& digits, const QString& flags = QString(18, 'Y')) {
        return digits + flags;
    }
    static QString DefaultDigits() {
        // Credit 01, bonus 00.., stop 05, warning 00, multiplier 01, dip 00,
        // mult val 01, multiprice 00, display FF, disp data 00, options 00,
        // inhibit 00, sorter 00.
        return QStringLiteral("010000000000000500010001") + QStringLiteral("00FF00000000");
    }

    void SetImage(const std::array<QString, 8>& lines, const QString& common) {
        for (int i = 0; i < 8; ++i)
            m->SetLineRecord(i + 1, lines[size_t(i)]);
        m->SetCommonParametersText(common);
    }
    static std::array<QString, 8> FreeLines() {
        std::array<QString, 8> l;
        l.fill(QStringLiteral("FFFFFFFFFFFFFFFFNNNY"));
        l[7] = QStringLiteral("FFFFFFFFFFFFFFFFNNNN");
        return l;
    }

    TSpinEdit* Spin(int n) const { return m->SpinEdit[size_t(n)]; }
    QComboBox* Combo(int n) const { return m->ComboBox[size_t(n)]; }
    QLabel* Lbl(int n) const { return m->Label[size_t(n)]; }
    QString Rec(int line) const { return m->LineRecord(line); }
    QString Common() const { return m->CommonParametersText(); }
    QString Glyph(int button) const {
        return m->SpeedButton[size_t(button)]->property("glyph").toString();
    }

    TMainFrm* m = nullptr;
};
