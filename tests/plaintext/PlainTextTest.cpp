// Texts that come from outside the program (the selector's replies, data
// file values, settings values, names and files the user chose) are shown
// as they stand: no widget of the program lays them out as markup.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <functional>

#include "editor/MainFrm.h"
#include "link/ccTfrm.h"
#include "platform/ComPort.h"
#include "platform/Errors.core.h"
#include "platform/Guarded.core.h"
#include "platform/Messages.h"
#include "platform/PlainText.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/SimSelector.h"
#include "tools/DwnlFrm.h"
#include "widgets/ResourceLocalizer.core.h"

namespace {

// What a widget shows: its text, and whether markup in it is laid out.
struct TShown {
    QString text;
    bool markupInterpreted = true;
};

TShown LabelShows(const QLabel* label) {
    if (!label) return {QStringLiteral("<no label>"), true};
    return {label->text(), label->textFormat() != Qt::PlainText};
}

// Runs the action with real message boxes and returns the first box whose
// text holds Needle (each box is answered with its default button).
TShown BoxShows(const std::function<void()>& action, const QString& needle) {
    MessageScript::Clear();
    MessageScript::SetAutoAnswer(false);
    TShown found{QStringLiteral("<no box>"), true};
    bool seen = false;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (!seen && box->text().contains(needle)) {
            found = {box->text(), box->textFormat() != Qt::PlainText};
            seen = true;
        }
        if (QAbstractButton* b = box->defaultButton())
            b->click();
        else
            box->reject();
    });
    closer.start();
    action();
    closer.stop();
    MessageScript::SetAutoAnswer(true);
    return found;
}

// The text a tool tip shows: Qt lays it out as rich text when it looks like it.
TShown ToolTipShows(const QWidget* w) {
    const QString tip = w->toolTip();
    if (!Qt::mightBeRichText(tip)) return {tip, false};
    QTextDocument doc;
    doc.setHtml(tip);
    return {doc.toPlainText(), false};
}

// Qt's own dialogs (the file dialogs) are not the program's.
bool InQtDialog(const QObject* o) {
    for (; o; o = o->parent())
        if (o->inherits("QFileDialog")) return true;
    return false;
}

class PlainText : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(folder.Begin());
        m = MainFrm;
        m->ProgramDir = folder.dir.path();
        SettingsPath = folder.dir.filePath(QStringLiteral("qv36.ini"));
        m->TerminalOn = 0;
        m->ShowMessages = 1;
        DeviceAddress = 2;
        MonitorAddress = 2;
    }
    void TearDown() override {
        if (ccTfrm) ccTfrm->ComPort1->Close();
        for (const QString& name : registered)
            TComPort::RegisterVirtualPort(name, nullptr);
        folder.End();
    }

    // The selector behind a port of the given name, which is then open.
    void Connect(const QString& port) {
        TComPort::RegisterVirtualPort(port, &sim);
        registered << port;
        TComPort::SetPortListForTests(QStringList{port});
        ccTfrm->ComPort1->Close();
        ccTfrm->ComPort1->SetPort(port);
        ccTfrm->ComPort1->Open();
    }

    // The selector answers with Text where Answer says; the identification
    // shows it in the label.
    TShown Identified(void (SimSelector::*answer)(const QByteArray&), const QString& text,
                      QLabel* TMainFrm::*label) {
        (sim.*answer)(text.toLatin1());
        Connect(QStringLiteral("SIM-PLAIN"));
        m->IdentifySelector();
        return LabelShows(m->*label);
    }

    TProgramFolder folder;
    SimSelector sim;
    QStringList registered;
    TMainFrm* m = nullptr;
};

struct TPlace {
    const char* name;
    std::function<TShown(PlainText&, TMainFrm*, const QString&)> show;
};

} // namespace

// Every row puts the text into the program the way it comes from outside
// and reads what the place shows.
TEST_F(PlainText, OutsideTextIsShownAsItStands) {
    const QString texts[] = {QStringLiteral("<h1><font color=red>HACKED</font></h1>"),
                             QStringLiteral("<b>bold</b> &amp; <i>x</i>")};
    const TPlace places[] = {
        {"selector's product code in the identification panel",
         [](PlainText& t, TMainFrm*, const QString& s) {
             return t.Identified(&SimSelector::SetProductCode, s, &TMainFrm::Label58);
         }},
        {"selector's build code in the identification panel",
         [](PlainText& t, TMainFrm*, const QString& s) {
             return t.Identified(&SimSelector::SetBuildCode, s, &TMainFrm::Label60);
         }},
        {"selector's software revision in the identification panel",
         [](PlainText& t, TMainFrm*, const QString& s) {
             return t.Identified(&SimSelector::SetSoftwareRevision, s, &TMainFrm::Label64);
         }},
        {"settings file's port name in the found box",
         [](PlainText& t, TMainFrm* m, const QString& s) {
             t.Connect(s);
             return BoxShows([m] { m->SpeedButton11Click(); }, s);
         }},
        {"note of a line function from io.ini beside its line",
         [](PlainText& t, TMainFrm* m, const QString& s) {
             QByteArray io = ReadAll(t.folder.dir.filePath(QStringLiteral("io.ini")));
             const qsizetype at = io.indexOf("[Coin pulse]");
             io.replace(io.indexOf("Note=", at), 5, "Note=" + s.toLatin1());
             t.folder.Write(QStringLiteral("io.ini"), io);
             m->StartupCatalogs();
             m->StartupWarnings();
             m->StartupLineFunctions();
             m->StartupFirstPreset();
             QString msg;
             m->AssignLineFunction(1, QStringLiteral("OUTPUTS"), QStringLiteral("Coin pulse"), msg);
             EXPECT_EQ(msg, QStringLiteral("OK"));
             return LabelShows(m->Label[126]);
         }},
        {"conversion error quoting an item text",
         [](PlainText&, TMainFrm*, const QString& s) {
             return BoxShows(Guarded([s] { throw EConvertError(QStringLiteral("$") + s); }), s);
         }},
        {"file error naming the user's file",
         [](PlainText&, TMainFrm*, const QString& s) {
             return BoxShows(
                 Guarded([s] { throw EFileError(QStringLiteral("File not found"), s); }), s);
         }},
        {"chosen firmware file in the upgrade window",
         [](PlainText&, TMainFrm*, const QString& s) {
             DwnlFrm->Label1->setText(s);
             return LabelShows(DwnlFrm->Label1);
         }},
        {"user's preset name in the presets list",
         [](PlainText&, TMainFrm* m, const QString& s) {
             m->ComboBox[65]->addItem(s);
             return TShown{m->ComboBox[65]->itemText(m->ComboBox[65]->count() - 1), false};
         }},
        {"tool tip of a caption too long for its group box",
         [](PlainText&, TMainFrm* m, const QString& s) {
             auto* g = new QGroupBox(m);
             SetPlainToolTip(g, s);
             return ToolTipShows(g);
         }},
    };
    for (const QString& text : texts) {
        for (const TPlace& place : places) {
            SCOPED_TRACE(place.name);
            SCOPED_TRACE(text.toStdString());
            const TShown shown = place.show(*this, m, text);
            EXPECT_TRUE(shown.text == text || shown.text.contains(text))
                << shown.text.toStdString();
            EXPECT_FALSE(shown.markupInterpreted);
            MessageScript::Clear();
        }
    }
}

// Every label of every window is made plain, whatever it shows now.
TEST_F(PlainText, EveryLabelOfEveryWindowShowsPlainText) {
    for (QWidget* w : folder.windows) {
        const QList<QLabel*> labels = w->findChildren<QLabel*>();
        for (const QLabel* l : labels) {
            if (InQtDialog(l)) continue;
            EXPECT_EQ(l->textFormat(), Qt::PlainText)
                << w->objectName().toStdString() << " " << l->objectName().toStdString();
        }
    }
}

// The message box helper shows its text as plain text.
TEST_F(PlainText, MessageBoxesShowTheirTextAsItStands) {
    const QString text = QStringLiteral("<img src=\"nothing.png\"><b>not bold</b>");
    for (TMsgDlgType type : {TMsgDlgType::Error, TMsgDlgType::Warning, TMsgDlgType::Information,
                             TMsgDlgType::Confirmation}) {
        const TShown shown =
            BoxShows([&] { MessageDlg(text, type, TMsgButtons::YesNoCancel); }, text);
        EXPECT_EQ(shown.text, text);
        EXPECT_FALSE(shown.markupInterpreted);
    }
}
