#include "exchange/SelFrm.h"

TSelFrm* SelFrm = nullptr;

TSelFrm::TSelFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TSelFrm"));
}

void TSelFrm::init_language() {}
