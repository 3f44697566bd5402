#include "link/PinFrm.h"

TPinFrm* PinFrm = nullptr;

TPinFrm::TPinFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TPinFrm"));
}

void TPinFrm::init_language() {}
