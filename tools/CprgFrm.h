#pragma once
#include <QDialog>

class TCprgFrm : public QDialog {
    Q_OBJECT
public:
    explicit TCprgFrm(QWidget* parent = nullptr);
    void init_language();
};

extern TCprgFrm* CprgFrm;
