#pragma once
#include <QDialog>

class TCheckFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCheckFrm(QWidget* parent = nullptr);
    void init_language();
};

extern TCheckFrm* CheckFrm;
