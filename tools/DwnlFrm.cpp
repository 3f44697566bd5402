#include "tools/DwnlFrm.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "editor/Layout.h"
#include "widgets/ResourceLocalizer.core.h"

TDwnlFrm* DwnlFrm = nullptr;

TDwnlFrm::TDwnlFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDwnlFrm"));
    setWindowTitle(QStringLiteral("Firmware upgrade"));
    SetFixedForm(this, 420, 190, false);
    Button2 = Place<QPushButton>(this, "Button2", 12, 12, 100, 28);
    Button2->setText(QStringLiteral("Open file"));
    Label1 = Place<QLabel>(this, "Label1", 124, 12, 284, 28);
    Label1->setFrameShape(QFrame::StyledPanel);
    Button3 = Place<QPushButton>(this, "Button3", 12, 52, 100, 28);
    Button3->setText(QStringLiteral("Start"));
    ProgressBar1 = Place<QProgressBar>(this, "ProgressBar1", 124, 56, 284, 20);
    ProgressBar1->setValue(0);
    Label2 = Place<QLabel>(this, "Label2", 12, 92, 396, 48);
    Label2->setWordWrap(true);
    Button1 = Place<QPushButton>(this, "Button1", 308, 150, 100, 28);
    Button1->setText(QStringLiteral("Close"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
}

void TDwnlFrm::init_language() {
    setWindowTitle(LoadText(147));
    Button1->setText(LoadText(68));
    Button2->setText(LoadText(191));
    Button3->setText(LoadText(249));
}
