#include "editor/ConfFrm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editor/Layout.h"

TConfFrm* ConfFrm = nullptr;

TConfFrm::TConfFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TConfFrm"));
    setWindowTitle(QStringLiteral("New configuration"));
    SetFixedForm(this, 320, 110, true);
    Label1 = Place<QLabel>(this, "Label1", 12, 10, 296, 18);
    Label1->setText(QStringLiteral("Configuration name:"));
    Edit1 = Place<QLineEdit>(this, "Edit1", 12, 32, 296, 24);
    Button1 = Place<QPushButton>(this, "Button1", 132, 72, 84, 28);
    Button1->setText(QStringLiteral("OK"));
    Button1->setDefault(true);
    Button2 = Place<QPushButton>(this, "Button2", 224, 72, 84, 28);
    Button2->setText(QStringLiteral("Cancel"));
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// The dialog's caption and label are set each time it is shown.
void TConfFrm::init_language() {}
