/*
 * Builds the info dialog, a fixed 300 by 100 form with one centred, word-wrapping label, reached
 * through the global InfoFrm pointer, which starts null.
 */
#include "editor/InfoFrm.h"

#include <QLabel>

#include "widgets/Layout.h"

TInfoFrm* InfoFrm = nullptr;

TInfoFrm::TInfoFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TInfoFrm"));
    setWindowTitle(QStringLiteral("Info"));
    SetFixedForm(this, 300, 100, true);
    Label1 = Place<QLabel>(this, "Label1", 12, 12, 276, 76);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
}

// The info window keeps the captions of its layout.
void TInfoFrm::init_language() {}
