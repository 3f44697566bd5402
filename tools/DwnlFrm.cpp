#include "tools/DwnlFrm.h"

TDwnlFrm* DwnlFrm = nullptr;

TDwnlFrm::TDwnlFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDwnlFrm"));
}

void TDwnlFrm::init_language() {}
