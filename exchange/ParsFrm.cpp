#include "exchange/ParsFrm.h"

TParsFrm* ParsFrm = nullptr;

TParsFrm::TParsFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TParsFrm"));
}

void TParsFrm::init_language() {}
