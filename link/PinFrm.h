#pragma once
#include <QDialog>

class TPinFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPinFrm(QWidget* parent = nullptr);
    void init_language();
};

extern TPinFrm* PinFrm;
