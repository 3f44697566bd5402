// Renders each tool window into a PNG (tests/support/TestPictures.h)
// (qv36_TCprgFrm.png, qv36_TDwnlFrm.png, qv36_TErFrm.png) for a look by eye,
// and checks that every control lies inside its window.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

#include "ToolsFixture.h"
#include "tests/support/TestPictures.h"

namespace {

// Only direct children are checked, skipping separate windows and hidden controls. A control fails
// when any part of its geometry, in the window's coordinates, falls outside the window's rect,
// which starts at 0,0.
void ExpectControlsInside(QWidget* window) {
    const QRect inside = window->rect();
    for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow() || w->isHidden()) continue;
        EXPECT_TRUE(inside.contains(w->geometry()))
            << window->objectName().toStdString() << ": " << w->objectName().toStdString();
    }
}

// The file is named after the window's objectName, so every window saved here needs one set. The
// result of save is not checked.
void Save(QWidget* window) {
    window->grab().save(PicturePath("qv36_" + window->objectName() + ".png"));
}

} // namespace

TEST(ToolWindows, PicturesAndBounds) {
    EnsureToolWindows();
    // LanguageBase is set before the three init_language calls so that all three windows load
    // their texts the same way for the pictures.
    LanguageBase = 1000;
    CprgFrm->init_language();
    DwnlFrm->init_language();
    ErFrm->init_language();

    TCprgFrm* c = CprgFrm;
    c->ComboBox6->clear();
    c->ComboBox6->addItems({"EU", "HR", "IT", ".."});
    // A fixed 16-byte channel record fills the controls so that the picture shows values rather
    // than empty fields.
    c->StrToChannel(QByteArray::fromHex("6E5A784B8C3C0305040603027401020A"));
    c->ListBox1->clear();
    const TCoinSample s[] = {
        {110, 90, 120, 75, 140, 60}, {111, 89, 121, 74, 139, 60}, {109, 91, 119, 76, 141, 61}};
    for (const TCoinSample& x : s)
        c->ListBox1->addItem(SampleLine(x));
    c->show();
    Save(c);
    ExpectControlsInside(c);
    c->hide();

    TDwnlFrm* d = DwnlFrm;
    d->Label1->setText(QStringLiteral("/home/service/firmware/QV36_V1_05.u19"));
    d->Label2->setText(LoadText(217) + QStringLiteral("48213 ms"));
    d->ProgressBar1->setRange(0, 100);
    d->ProgressBar1->setValue(64);
    d->show();
    Save(d);
    ExpectControlsInside(d);
    // The windows are shared by every test in the program, so after hiding, the progress bar and
    // labels go back to empty for later tests.
    d->hide();
    d->ProgressBar1->setValue(0);
    d->Label1->clear();
    d->Label2->clear();

    TErFrm* e = ErFrm;
    for (int i : {2, 5, 20, 37})
        e->CheckBox[size_t(i)]->setChecked(true);
    e->show();
    Save(e);
    ExpectControlsInside(e);
    e->hide();
    // The same four boxes are unchecked again, for the same reason.
    for (int i : {2, 5, 20, 37})
        e->CheckBox[size_t(i)]->setChecked(false);
}
