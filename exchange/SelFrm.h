#pragma once
#include <QDialog>

class TSelFrm : public QDialog {
    Q_OBJECT
public:
    explicit TSelFrm(QWidget* parent = nullptr);
    void init_language();
};

extern TSelFrm* SelFrm;
