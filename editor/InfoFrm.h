#pragma once
#include <QDialog>

class TInfoFrm : public QDialog {
    Q_OBJECT
public:
    explicit TInfoFrm(QWidget* parent = nullptr);
    void init_language();
};

extern TInfoFrm* InfoFrm;
