#include "tools/ErFrm.h"

TErFrm* ErFrm = nullptr;

TErFrm::TErFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TErFrm"));
}

void TErFrm::init_language() {}
