#pragma once
// Spin edit: min, max, increment, value; a text that is no number reads as
// the minimum; OnChange (changed) fires on every text change, also when the
// program sets the value.
#include <QSpinBox>

class TSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);
    int MinValue() const;
    int MaxValue() const;
    void SetMinValue(int v);
    void SetMaxValue(int v);
    int Increment() const;
    void SetIncrement(int v);
    int Value() const;      // the minimum when the text is no number
    void SetValue(int v);   // clamped when min and max differ
signals:
    void Change();
};
