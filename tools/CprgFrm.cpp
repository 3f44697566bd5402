#include "tools/CprgFrm.h"

TCprgFrm* CprgFrm = nullptr;

TCprgFrm::TCprgFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TCprgFrm"));
}

void TCprgFrm::init_language() {}
