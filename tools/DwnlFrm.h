#pragma once
#include <QDialog>

class TDwnlFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDwnlFrm(QWidget* parent = nullptr);
    void init_language();
};

extern TDwnlFrm* DwnlFrm;
