#include "editor/InfoFrm.h"

TInfoFrm* InfoFrm = nullptr;

TInfoFrm::TInfoFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TInfoFrm"));
}

void TInfoFrm::init_language() {}
