#pragma once
#include <QDialog>

class TConfFrm : public QDialog {
    Q_OBJECT
public:
    explicit TConfFrm(QWidget* parent = nullptr);
    void init_language();
};

extern TConfFrm* ConfFrm;
