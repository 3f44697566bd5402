#pragma once
#include <QDialog>

class TAddrFrm : public QDialog {
    Q_OBJECT
public:
    explicit TAddrFrm(QWidget* parent = nullptr);
    void init_language();
};

extern TAddrFrm* AddrFrm;
