#pragma once
#include <QDialog>

class TFtFrm : public QDialog {
    Q_OBJECT
public:
    explicit TFtFrm(QWidget* parent = nullptr);
    void init_language();
};

extern TFtFrm* FtFrm;
