#pragma once
// Panel that paints a screw head in each corner.
#include <QFrame>

class TScrewPanel : public QFrame {
    Q_OBJECT
public:
    explicit TScrewPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
