#include "platform/SpinEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <limits>

#include "platform/Errors.core.h"
#include "platform/Guarded.core.h"

TSpinEdit::TSpinEdit(QWidget* parent) : QSpinBox(parent) {
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setKeyboardTracking(true);
    applyRange();
    m_lastText = lineEdit()->text();
    // The spin box rewrites its text with the editor's signals blocked, so
    // every path that may change the text ends in checkText.
    connect(lineEdit(), &QLineEdit::textChanged, this, Guarded([this] { checkText(); }));
    connect(this, &QSpinBox::textChanged, this, Guarded([this] { checkText(); }));
}

void TSpinEdit::checkText() {
    const QString text = lineEdit()->text();
    if (text == m_lastText) return;
    m_lastText = text;
    emit Change();
}

bool TSpinEdit::event(QEvent* event) {
    const bool result = QSpinBox::event(event);
    checkText();
    return result;
}

int TSpinEdit::MinValue() const {
    return m_min;
}
int TSpinEdit::MaxValue() const {
    return m_max;
}

void TSpinEdit::SetMinValue(int v) {
    m_min = v;
    applyRange();
}

void TSpinEdit::SetMaxValue(int v) {
    m_max = v;
    applyRange();
}

int TSpinEdit::Increment() const {
    return singleStep();
}
void TSpinEdit::SetIncrement(int v) {
    setSingleStep(v);
}

int TSpinEdit::Value() const {
    return valueFromText(lineEdit()->text());
}

void TSpinEdit::Correct() {
    const int value = Value();
    if (lineEdit()->text() != textFromValue(value)) SetValue(value);
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
    // Return goes on to the dialog's default button, which uses the value.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) Correct();
    QSpinBox::keyPressEvent(event);
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    Correct();
    QSpinBox::focusOutEvent(event);
}

void TSpinEdit::SetValue(int v) {
    const int c = clamp(v);
    const unsigned call = ++m_setCount;
    QSpinBox::setValue(c);
    // A change handler that set another value meanwhile has the last word.
    if (call != m_setCount) return;
    const QString text = textFromValue(c);
    if (lineEdit()->text() != text) lineEdit()->setText(text);
    checkText();
}

QString TSpinEdit::Text() const {
    return lineEdit()->text();
}

void TSpinEdit::SetText(const QString& text) {
    lineEdit()->setText(text);
    checkText();
}

int TSpinEdit::clamp(int v) const {
    if (m_min == m_max) return v;
    if (v < m_min) return m_min;
    if (v > m_max) return m_max;
    return v;
}

void TSpinEdit::applyRange() {
    // Changing the spin box's range may rewrite the text; the text stays.
    const QString text = lineEdit()->text();
    {
        const QSignalBlocker block(lineEdit());
        const QSignalBlocker blockSelf(this);
        if (m_min < m_max)
            setRange(m_min, m_max);
        else
            setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        if (lineEdit()->text() != text) lineEdit()->setText(text);
    }
    m_lastText = lineEdit()->text();
}

QValidator::State TSpinEdit::validate(QString& input, int&) const {
    // Digits behind an optional sign. Every text that passes is acceptable
    // (it reads as Value()), so the spin box's own value always follows it.
    qsizetype i = 0;
    const bool negative = input.startsWith(QLatin1Char('-'));
    if (negative || input.startsWith(QLatin1Char('+'))) i = 1;
    if (negative && bounded() && m_min >= 0) return QValidator::Invalid;
    constexpr qint64 beyond = qint64(std::numeric_limits<int>::max()) + 2;
    qint64 magnitude = 0;
    for (; i < input.size(); ++i) {
        const char16_t c = input[i].unicode();
        if (c < u'0' || c > u'9') return QValidator::Invalid;
        magnitude = std::min(beyond, magnitude * 10 + (c - u'0'));
    }
    const qint64 number = negative ? -magnitude : magnitude;
    if (number > std::numeric_limits<int>::max() || number < std::numeric_limits<int>::min())
        return QValidator::Invalid;
    // A further digit takes a number further from zero: once it is past the
    // limit on its side, no typing brings it back.
    if (bounded() && ((!negative && number > m_max) || (negative && number < m_min)))
        return QValidator::Invalid;
    return QValidator::Acceptable;
}

int TSpinEdit::valueFromText(const QString& text) const {
    try {
        return clamp(StrToInt(text));
    } catch (const EConvertError&) {
        return m_min;
    }
}

QString TSpinEdit::textFromValue(int value) const {
    return QString::number(value);
}

void TSpinEdit::fixup(QString& input) const {
    input = textFromValue(valueFromText(input));
}

void TSpinEdit::stepBy(int steps) {
    const qint64 next = static_cast<qint64>(Value()) + static_cast<qint64>(steps) * singleStep();
    const qint64 bounded = qBound(qint64(std::numeric_limits<int>::min()), next,
                                  qint64(std::numeric_limits<int>::max()));
    SetValue(static_cast<int>(bounded));
    selectAll();
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
    if (isReadOnly()) return StepNone;
    return StepUpEnabled | StepDownEnabled;
}
