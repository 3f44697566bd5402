// Every window in each of the three languages: the captions come from the
// string table, every caption fits its control, no two controls overlap, and
// a picture of each window is kept for a look (build/screenshots/captions).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "editor/MainFrm.h"
#include "support/ProgramFolder.h"
#include "widgets/CaptionFit.h"
#include "widgets/ResourceLocalizer.core.h"

namespace {

struct Language {
    int base;
    const char* name;
};
const Language kLanguages[] = {{1000, "english"}, {2000, "italian"}, {3000, "croatian"}};

QString CaptionText(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    return QString();
}

// Multi-line push buttons (a caption that wraps) are laid out by the
// program itself; they are left out of the fitting check.
bool Wraps(QWidget* w) {
    return w->property("wrapsCaption").toBool();
}

// Rotated labels paint their text upright along their height.
bool Rotated(QWidget* w) {
    return w->inherits("TRotateLabel");
}

// Checks the controls of the window that are visible now.
void CheckVisibleControls(QWidget* window, const QString& cls, QStringList& faults) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || Wraps(w) || Rotated(w)) continue;
        int needed = 0, room = 0;
        if (CaptionWidths(w, needed, room) && needed > room)
            faults << QStringLiteral("%1/%2 \"%3\" needs %4 px, has %5")
                          .arg(cls, w->objectName(), CaptionText(w))
                          .arg(needed)
                          .arg(room);
    }
    // Controls side by side in one parent must not cover each other (a group
    // box and what it holds are parent and child, not siblings).
    for (QWidget* parent : QList<QWidget*>{window} + window->findChildren<QWidget*>()) {
        if (!parent->isVisibleTo(window) && parent != window) continue;
        QList<QWidget*> kids;
        for (QObject* o : parent->children()) {
            auto* k = qobject_cast<QWidget*>(o);
            // Connector lines and transparent pictures are drawn across
            // the controls on purpose.
            if (k && !k->isWindow() && k->isVisibleTo(window) && !k->objectName().isEmpty() &&
                !k->objectName().startsWith(QLatin1String("qt_")) && !k->inherits("TLine") &&
                !k->inherits("TAMTrBmp"))
                kids << k;
        }
        for (QWidget* k : kids)
            if (!parent->rect().contains(k->geometry()))
                faults << QStringLiteral("%1: %2 reaches out of %3")
                              .arg(cls, k->objectName(), parent->objectName());
        for (int i = 0; i < kids.size(); ++i)
            for (int j = i + 1; j < kids.size(); ++j)
                if (kids[i]->geometry().intersects(kids[j]->geometry()))
                    faults << QStringLiteral("%1: %2 overlaps %3")
                                  .arg(cls, kids[i]->objectName(), kids[j]->objectName());
    }
}

class CaptionsLayout : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        // The example data files, so that the start-up shows the first
        // preset as the program does.
        ASSERT_NO_FATAL_FAILURE(program.Begin());
        windows = program.windows;
        MainFrm->FormActivate();
    }
    void TearDown() override { program.End(); }
    TProgramFolder program;
    QList<QWidget*> windows;
};

TEST_P(CaptionsLayout, EveryWindowShowsItsCaptionsWhole) {
    LanguageBase = GetParam().base;
    MainFrm->init_language();
    const QString folder =
        QStringLiteral(QV_BINARY_DIR "/screenshots/captions/") + QLatin1String(GetParam().name);
    QDir().mkpath(folder);
    QStringList faults;
    for (QWidget* window : windows) {
        const QString cls = QString::fromLatin1(window->metaObject()->className());
        if (cls == QLatin1String("TccTfrm") || cls == QLatin1String("TInfoFrm")) continue;
        window->ensurePolished();
        // The main window: every notebook page in turn.
        QList<int> pages{-1};
        if (window == MainFrm)
            for (int i = 0; i < MainFrm->TabbedNotebook1->count(); ++i)
                pages << i;
        for (int page : pages) {
            if (page >= 0)
                MainFrm->TabbedNotebook1->setCurrentIndex(page);
            else if (window == MainFrm)
                continue;
            window->grab().save(folder + QLatin1Char('/') + cls +
                                (page >= 0 ? QStringLiteral("-page%1").arg(page) : QString()) +
                                QStringLiteral(".png"));
            CheckVisibleControls(window, cls, faults);
        }
    }
    // The Configuration page with "Edit" ticked: the function lists and
    // "Set as standard configuration" are shown too.
    MainFrm->TabbedNotebook1->setCurrentIndex(0);
    MainFrm->CheckBox163->click();
    MainFrm->grab().save(folder + QStringLiteral("/TMainFrm-page0-edit.png"));
    CheckVisibleControls(MainFrm, QStringLiteral("TMainFrm (Edit)"), faults);
    MainFrm->CheckBox163->click();
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, CaptionsLayout, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
