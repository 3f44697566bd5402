#include "tools/CheckFrm.h"

TCheckFrm* CheckFrm = nullptr;

TCheckFrm::TCheckFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TCheckFrm"));
}

void TCheckFrm::init_language() {}
