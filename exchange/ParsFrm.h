#pragma once
#include <QDialog>

class TParsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TParsFrm(QWidget* parent = nullptr);
    void init_language();
};

extern TParsFrm* ParsFrm;
