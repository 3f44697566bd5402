#include "tools/FtFrm.h"

TFtFrm* FtFrm = nullptr;

TFtFrm::TFtFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFtFrm"));
}

void TFtFrm::init_language() {}
