// The real program's windows with the example data files, driven as a
// technician drives them: the start-up, a preset chosen from the list, a
// line function chosen, channel boxes ticked, and the configuration saved as
// a new preset, whose record in the settings file holds the ticked channels.
#include "EditPageFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTabWidget>

#include "editor/Settings.core.h"

namespace {

class ProgramSession : public EditPage {
protected:
    void SetUp() override {
        EditPage::SetUp();
        const QDir data(QStringLiteral(QV_SOURCE_DIR "/data"));
        for (const QString& name : data.entryList(QDir::Files)) {
            QFile::remove(dir.filePath(name));
            ASSERT_TRUE(QFile::copy(data.filePath(name), dir.filePath(name)));
        }
    }

    // Lets the event loop run until the condition holds (at most ms).
    template <class Pred> static bool Until(Pred pred, int ms = 20000) {
        QElapsedTimer t;
        t.start();
        while (!pred() && t.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return pred();
    }

    void TypeText(QWidget* w, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }

    void Screenshot(const QString& name) {
        const QString folder = QStringLiteral(QV_BINARY_DIR "/screenshots");
        QDir().mkpath(folder);
        m->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
};

TEST_F(ProgramSession, PresetFunctionAndChannelsReachTheSavedConfiguration) {
    // The main window is shown: its first activation runs the start-up,
    // which loads the first preset and searches (no serial port here).
    m->show();
    ASSERT_TRUE(Until([&] { return m->StartupDone() && Combo(65)->count() > 0; }));
    QApplication::processEvents();
    const TSettingsFile example(dir.filePath("qv36.ini"));
    const QString first = example.PresetNames().value(0);
    EXPECT_EQ(Combo(65)->currentText(), first);
    EXPECT_EQ(Rec(3).left(4), example.PresetLineRecords(first)[2].left(4));
    m->TabbedNotebook1->setCurrentIndex(0);

    Choose(Combo(65), "Timer with inhibit input");
    EXPECT_EQ(Combo(65)->currentText(), "Timer with inhibit input");
    Choose(Combo(65), "Standard 6 outputs");
    ASSERT_EQ(Rec(3).left(16), example.PresetLineRecords("Standard 6 outputs")[2]);

    // "Edit" shows the function lists; Output 3 gets "Channel pulse".
    Click(m->CheckBox163);
    ASSERT_FALSE(Combo(102)->isHidden());
    MessageScript::Clear();
    ChooseFunction(3, "Channel pulse");
    EXPECT_TRUE(MessageScript::Shown().isEmpty()) << MessageScript::Last().toStdString();
    ASSERT_EQ(Rec(3).left(4), "0100");
    EXPECT_EQ(Combo(102)->currentText(), "Channel pulse");
    EXPECT_EQ(Lbl(128)->text(), "Pulse per channel");
    // The technician gives it channels 2 and 10.
    for (int k = 0; k < 16; ++k) {
        QCheckBox* box = m->CheckBox[size_t(98 + k)];
        ASSERT_FALSE(box->isHidden()) << k;
        if (box->isChecked() != (k == 1 || k == 9)) Click(box);
    }
    Screenshot(QStringLiteral("program-session"));

    // "Set as standard configuration": Yes, the name typed, OK.
    MessageScript::Clear();
    MessageScript::Push(QMessageBox::Yes);
    QTimer::singleShot(0, ConfFrm, [this] {
        TypeText(ConfFrm->Edit1, QStringLiteral("Channels 2 and 10"));
        Click(ConfFrm->Button1);
    });
    Click(m->Button18);
    EXPECT_EQ(MessageScript::Shown(), QStringList{"Are you sure?"});
    EXPECT_EQ(Combo(65)->currentText(), "Channels 2 and 10");
    EXPECT_EQ(Rec(3).left(8), "01000202");
    const TSettingsFile settings(dir.filePath("qv36.ini"));
    EXPECT_EQ(settings.PresetLineRecords("Channels 2 and 10")[2], "01000202FFFF0A0A");
    EXPECT_EQ(settings.PresetNames().last(), "Channels 2 and 10");
}

} // namespace
