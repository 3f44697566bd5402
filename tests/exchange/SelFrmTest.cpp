// The transfer options dialog: its boxes, "All", OK and Cancel, and a picture
// (qv36_TSelFrm.png in the temporary folder) for a look by eye.
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "exchange/SelFrm.h"
#include "tests/support/TestPictures.h"
#include "widgets/ResourceLocalizer.core.h"

namespace {

// The three section boxes, kept apart from the numbered channel boxes so the tests can check that
// "All" never reaches them.
QList<QCheckBox*> SectionBoxes(const TSelFrm& f) {
    return {f.CheckBox38, f.CheckBox39, f.CheckBox18};
}

// Gives the tick states of channel boxes 1 to 16 in order. It leaves out index 17, the "All" box,
// so sixteen trues means every channel is ticked.
QList<bool> Channels(const TSelFrm& f) {
    QList<bool> ticked;
    for (int n = 1; n <= 16; ++n)
        ticked << f.CheckBox[size_t(n)]->isChecked();
    return ticked;
}

} // namespace

TEST(TransferOptions, EveryChoiceStartsUnticked) {
    TSelFrm f;
    // This loop runs to 17, so it covers the "All" box as well as the sixteen channels.
    for (int n = 1; n <= 17; ++n)
        EXPECT_FALSE(f.CheckBox[size_t(n)]->isChecked()) << n;
    for (QCheckBox* b : SectionBoxes(f))
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
}

TEST(TransferOptions, AllTicksAndClearsTheChannelsOnly) {
    TSelFrm f;
    // Ticks one section box first, so the test can see that "All" leaves it ticked.
    f.CheckBox39->click();
    f.CheckBox[17]->click();
    EXPECT_EQ(Channels(f), QList<bool>(16, true));
    EXPECT_TRUE(f.CheckBox39->isChecked());
    EXPECT_FALSE(f.CheckBox38->isChecked());
    EXPECT_FALSE(f.CheckBox18->isChecked());

    // A channel unticked by hand leaves "All" ticked; the next click clears all.
    f.CheckBox[size_t(3)]->click();
    EXPECT_TRUE(f.CheckBox[17]->isChecked());
    f.CheckBox[17]->click();
    EXPECT_EQ(Channels(f), QList<bool>(16, false));
    EXPECT_TRUE(f.CheckBox39->isChecked()); // the section boxes keep their state

    // The section boxes tick on their own and leave the channels alone.
    for (QCheckBox* b : SectionBoxes(f)) {
        // Each click flips its box. Comparing with the state before holds whether the box began
        // ticked, as CheckBox39 does here, or not.
        const bool before = b->isChecked();
        b->click();
        EXPECT_NE(b->isChecked(), before) << b->objectName().toStdString();
    }
    EXPECT_EQ(Channels(f), QList<bool>(16, false));
}

TEST(TransferOptions, OkAndCancelCloseWithTheirResult) {
    TSelFrm f;
    // exec() runs its own event loop, so the click is queued on a zero timer. That way it fires
    // from inside that loop, once the dialog runs.
    QTimer::singleShot(0, &f, [&f] { f.Button1->click(); });
    EXPECT_EQ(f.exec(), QDialog::Accepted);
    QTimer::singleShot(0, &f, [&f] { f.Button2->click(); });
    EXPECT_EQ(f.exec(), QDialog::Rejected);
    EXPECT_FALSE(f.isVisible());
}

TEST(TransferOptions, PictureWithItsCaptions) {
    // The captions checked below are the ones init_language gives with LanguageBase at 1000.
    LanguageBase = 1000;
    TSelFrm f;
    f.init_language();
    EXPECT_EQ(f.GroupBox1->title(), QStringLiteral(" Channels "));
    EXPECT_EQ(f.CheckBox[17]->text(), QStringLiteral("All"));
    EXPECT_EQ(f.GroupBox3->title(), QStringLiteral("Configuration "));
    EXPECT_EQ(f.CheckBox18->text(), QStringLiteral("Select"));
    EXPECT_EQ(f.Button1->text(), QStringLiteral("OK"));
    EXPECT_EQ(f.CheckBox[size_t(9)]->text(), QStringLiteral(" 9"));
    f.CheckBox[size_t(2)]->setChecked(true);
    f.CheckBox39->setChecked(true);
    f.show();
    const QRect inside = f.rect();
    // Each shown child must lie inside its parent and, mapped to dialog coordinates, inside the
    // dialog, so nothing is cut off in the picture.
    for (QWidget* w : f.findChildren<QWidget*>()) {
        if (w->isHidden()) continue;
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
            << w->objectName().toStdString();
        EXPECT_TRUE(inside.contains(QRect(w->mapTo(&f, QPoint(0, 0)), w->size())))
            << w->objectName().toStdString();
    }
    // The grab is only saved for a look by eye; nothing is asserted about it.
    f.grab().save(PicturePath(QStringLiteral("qv36_TSelFrm.png")));
    f.hide();
}
