#pragma once
// Number entry controls. TumEdit is a single-line edit that paints its own
// text while it does not have the focus: aligned by Alignment, and in
// ColorDisabled with grey text while disabled; while focused it is a plain
// left-aligned edit. TumNumberEdit keeps an integer Value in step with its
// text in one of three bases, filters the typed characters, checks MaxValue
// and rolls rejected input back.
#include <QColor>
#include <QLineEdit>
#include <QRect>

#include "widgets/umEdit.core.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Alignment used for painting: left while focused, else the chosen one,
// mirrored under a right-to-left reading order.
TAlignment EffectiveEditAlignment(TAlignment alignment, bool focused, bool rightToLeft);

// Left edge of the text, relative to the text rectangle of width clientWidth:
// marginX for left, clientWidth - textWidth - marginX - 1 for right,
// (clientWidth - textWidth) / 2 (toward zero) for centred text.
int EditTextLeft(TAlignment alignment, int clientWidth, int textWidth, int marginX);

class TumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TumEdit(QWidget* parent = nullptr);

    TAlignment Alignment() const { return FAlignment; }
    virtual void SetAlignment(TAlignment value);
    QColor ColorDisabled() const { return FColorDisabled; }
    void SetColorDisabled(const QColor& value);
    bool Focused() const { return FFocused; }
    virtual void SetFocused(bool value);

    // What the own painting draws: the text rectangle (inside the frame), the
    // top-left corner of the text, the colours and the shown text.
    struct TTextLayout {
        QRect clip;
        QPoint origin;
        QColor background;
        QColor textColor;
        QString shown;
        int marginX = 0;
        int marginY = 0;
    };
    TTextLayout TextLayout() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TAlignment FAlignment = taLeftJustify;
    QColor FColorDisabled;
    bool FFocused = false;
};

enum TumNumberEditKind { neDec, neHex, neBin };

class TumNumberEdit : public TumEdit {
    Q_OBJECT
public:
    explicit TumNumberEdit(QWidget* parent = nullptr);

    int Value() const { return FValue; }
    virtual void SetValue(int n);
    int MaxValue() const { return FMaxValue; }
    virtual void SetMaxValue(int m);
    TumNumberEditKind Kind() const { return FKind; }
    virtual void SetKind(TumNumberEditKind k);
    // Characters that may be typed in the current Kind.
    QString AllowedChars() const { return FAllowed; }

signals:
    // After every change of the text: accepted, rejected or emptied (twice
    // after a rejection, once more for the restored text).
    void OnChange(QObject* Sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void TextChanged(const QString& text);
    void SaveState();
    bool Parse(const QString& text, int& value) const;

    TumNumberEditKind FKind = neDec;
    QString FAllowed;
    int FValue = 0;
    int FMaxValue = 0;
    QString FSavedText;
    int FSavedCaret = 0;
};
