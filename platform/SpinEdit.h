#pragma once
// Spin edit: min, max, increment, value; a text that is no number reads as
// the minimum; OnChange (changed) fires on every text change, also when the
// program sets the value.
//
// The limits are kept here; the spin box's own range is [min, max] when
// min < max and the whole int range otherwise, so that an edit whose min
// equals its max takes any value. Setting a limit leaves the text as it is.
// The user types digits and a sign only, and no text that no further typing
// can bring within the limits (a number past the maximum, or a minus where
// the limits take no negative number). A text that lies outside the limits
// (a number below the minimum being typed, a text the program set, a limit
// changed under it) reads as the nearest limit, and is shown as that value
// when the user leaves the edit or presses Return, and whenever the program
// is about to use it (Correct).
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
    // The integer in the text ("$" hex allowed), the minimum when the text is
    // no number, within the limits when min and max differ.
    int Value() const;
    void SetValue(int v); // clamped when min and max differ
    QString Text() const;
    void SetText(const QString& text);
    // Shows Value() when the text is anything else (no number, a number
    // outside the limits, or one written otherwise); Change fires then.
    void Correct();
signals:
    void Change();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;
    void fixup(QString& input) const override;
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;

private:
    bool bounded() const { return m_min != m_max; }
    int clamp(int v) const;
    void applyRange();
    void checkText(); // emits Change when the text differs from the last one seen
    QString m_lastText;
    unsigned m_setCount = 0; // SetValue calls, so a nested one is not undone
    int m_min = 0;
    int m_max = 0;
};
