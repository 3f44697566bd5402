#include "editor/ConfFrm.h"

TConfFrm* ConfFrm = nullptr;

TConfFrm::TConfFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TConfFrm"));
}

void TConfFrm::init_language() {}
