#pragma once
// Info window: created at start-up, has no code of its own and is never shown.
#include <QDialog>

class QLabel;

class TInfoFrm : public QDialog {
    Q_OBJECT
public:
    explicit TInfoFrm(QWidget* parent = nullptr);
    void init_language();

    QLabel* Label1 = nullptr;
};

extern TInfoFrm* InfoFrm;
