#pragma once
#include <QDialog>

class TErFrm : public QDialog {
    Q_OBJECT
public:
    explicit TErFrm(QWidget* parent = nullptr);
    void init_language();
};

extern TErFrm* ErFrm;
