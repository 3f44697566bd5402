// The Return key in every dialog of the program: typed into an edit of the
// shown window (or, where it has none, into the first control that takes the
// keyboard), it clicks the button that the window names its default and no
// button at all in a window that names none.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <map>

#include "editor/Program.h"
#include "tests/support/ProgramFolder.h"
#include "tools/CheckFrm.h"
#include "tools/FtFrm.h"

namespace {

class DialogReturn : public ::testing::Test, protected TProgramFolder {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Enter()); // no port: every request fails at once
        ASSERT_NO_FATAL_FAILURE(
            CopyExampleData({"qv36.ini", "io.ini", "template.xml", "Production.ini"}));
        windows = CreateAllWindows();
    }
    void TearDown() override { Leave(); }
};

bool TakesKeys(const QWidget* w, const QDialog* d) {
    return w->window() == d && w->isVisible() && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus) && !qobject_cast<const QPushButton*>(w);
}

// Where the user types: the first edit, else the first control in the focus
// order that takes the keyboard, else the window itself.
QWidget* KeyTarget(QDialog* d) {
    for (QWidget* w : d->findChildren<QWidget*>())
        if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w)) && TakesKeys(w, d))
            return w;
    for (QWidget* w = d->nextInFocusChain(); w != d; w = w->nextInFocusChain())
        if (TakesKeys(w, d)) return w;
    return d;
}

TEST_F(DialogReturn, ClicksOnlyTheButtonAWindowNamesItsDefault) {
    const std::map<QString, QString> named = {
        {"TPasswordDlg", "OKBtn"},
        {"TConfFrm", "Button1"},
        // OK by Return after the address or the PINs were typed.
        {"TAddrFrm", "Button1"},
        {"TPinFrm", "Button1"},
    };
    int dialogs = 0;
    for (QWidget* window : windows) {
        auto* d = qobject_cast<QDialog*>(window);
        if (!d) continue;
        ++dialogs;
        const QString name = d->objectName();
        SCOPED_TRACE(name.toStdString());
        QStringList clicked;
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->window() == d)
                QObject::connect(b, &QPushButton::clicked, d,
                                 [&clicked, b] { clicked << b->objectName(); });
        d->show();
        QTest::qWait(20); // the window's activation runs
        QWidget* target = KeyTarget(d);
        target->setFocus();
        // A window that a wrong click opens (a file dialog) is taken away again.
        QTimer rescue;
        rescue.setSingleShot(true);
        QObject::connect(&rescue, &QTimer::timeout, [d] {
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                if (other != d) other->reject();
        });
        rescue.start(200);
        QTest::keyClick(target, Qt::Key_Return);
        QTest::qWait(20);
        if (CheckFrm) CheckFrm->Timer1->stop();
        if (FtFrm) {
            FtFrm->TestRunning = false;
            FtFrm->Timer84->stop();
        }
        d->hide();
        const auto it = named.find(name);
        EXPECT_EQ(clicked, it == named.end() ? QStringList() : QStringList{it->second})
            << "Return in " << target->objectName().toStdString();
    }
    EXPECT_EQ(dialogs, 12);
}

} // namespace
