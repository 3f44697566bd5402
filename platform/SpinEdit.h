#pragma once
// Spin edit: min, max, increment, value; a text that is no number reads as
// the minimum; OnChange (changed) fires on every text change, also when the
// program sets the value.
//
// The limits are kept here; the spin box's own range is [min, max] when
// min < max and the whole int range otherwise, so that an edit whose min
// equals its max takes any value. Setting a limit leaves the text as it is
// (the value is clamped when it is next set, stepped or edited). Any text
// may be typed; Value() converts the text shown ("$" hex allowed).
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
    int Value() const;    // the minimum when the text is no number
    void SetValue(int v); // clamped when min and max differ
    QString Text() const;
    void SetText(const QString& text);
signals:
    void Change();

protected:
    bool event(QEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;
    void fixup(QString& input) const override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;

private:
    int clamp(int v) const;
    void applyRange();
    void checkText(); // emits Change when the text differs from the last one seen
    QString m_lastText;
    unsigned m_setCount = 0; // SetValue calls, so a nested one is not undone
    int m_min = 0;
    int m_max = 0;
};
