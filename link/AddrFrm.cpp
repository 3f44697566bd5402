#include "link/AddrFrm.h"

TAddrFrm* AddrFrm = nullptr;

TAddrFrm::TAddrFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAddrFrm"));
}

void TAddrFrm::init_language() {}
