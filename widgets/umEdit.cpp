/*
 * TumEdit paints its own frame, background and text unless it is focused and holds the focus;
 * TextLayout gathers the geometry and colours from EffectiveEditAlignment and EditTextLeft.
 * TumNumberEdit filters typed and composed characters and calls SaveState before each one that
 * reaches the edit. Its textChanged handler, TextChanged, then parses the new text, checks it
 * against MaxValue, and either stores it as Value or restores the saved text and caret.
 */
#include "widgets/umEdit.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <limits>

#include "platform/Guarded.core.h"
#include "widgets/SysColors.h"

TAlignment EffectiveEditAlignment(TAlignment alignment, bool focused, bool rightToLeft) {
    // A focused edit always counts as left-aligned, so its text sits where the edit's own painting
    // puts it.
    TAlignment a = focused ? taLeftJustify : alignment;
    if (rightToLeft) {
        if (a == taLeftJustify)
            a = taRightJustify;
        else if (a == taRightJustify)
            a = taLeftJustify;
    }
    return a;
}

int EditTextLeft(TAlignment alignment, int clientWidth, int textWidth, int marginX) {
    switch (alignment) {
    case taRightJustify:
        // With clientWidth 100, textWidth 30 and marginX 2 this gives 67.
        return clientWidth - textWidth - marginX - 1;
    case taCenter:
        // (100 - 30) / 2 = 35; text wider than the rectangle gives a negative left edge.
        return (clientWidth - textWidth) / 2;
    case taLeftJustify:
        break;
    }
    return marginX;
}

// ---------------------------------------------------------------------------

TumEdit::TumEdit(QWidget* parent) : QLineEdit(parent) {
    // The colour is copied once, so a later palette change does not update it.
    FColorDisabled = clWindow();
    // The focused edit shows its text left-aligned at the same place the own
    // painting uses for left alignment.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TumEdit::SetAlignment(TAlignment value) {
    if (FAlignment == value) return;
    FAlignment = value;
    update();
}

void TumEdit::SetColorDisabled(const QColor& value) {
    if (FColorDisabled == value) return;
    FColorDisabled = value;
    update();
}

void TumEdit::SetFocused(bool value) {
    // Only stores the flag; the repaint comes from focusOutEvent's update().
    if (FFocused != value) FFocused = value;
}

TumEdit::TTextLayout TumEdit::TextLayout() const {
    TTextLayout l;
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    l.clip = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    // The text rectangle inside the frame, less any text margins set on the edit.
    l.clip = l.clip.marginsRemoved(textMargins());
    // The edit's own left margin is one pixel; a frame adds one more.
    const int inset = hasFrame() ? 1 : 0;
    l.marginX = 1 + inset;
    l.marginY = inset;
    l.shown = displayText();
    l.background = isEnabled() ? palette().color(QPalette::Active, QPalette::Base) : FColorDisabled;
    l.textColor = isEnabled() ? palette().color(QPalette::Active, QPalette::Text) : clGrayText();
    const TAlignment a =
        EffectiveEditAlignment(FAlignment, FFocused, layoutDirection() == Qt::RightToLeft);
    const int textWidth = fontMetrics().horizontalAdvance(l.shown);
    // For example, a clip left of 3, right alignment, clip width 100, text width 30 and marginX 2
    // give an x of 3 + 67 = 70.
    l.origin = QPoint(l.clip.left() + EditTextLeft(a, l.clip.width(), textWidth, l.marginX),
                      l.clip.top() + l.marginY);
    return l;
}

void TumEdit::paintEvent(QPaintEvent* event) {
    // Both the flag and the real focus are needed; with only one of them set, the own painting is
    // used.
    if (FFocused && hasFocus()) {
        // Typing: the edit's own painting with caret and selection.
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    const TTextLayout l = TextLayout();
    p.fillRect(l.clip, l.background);
    p.setClipRect(l.clip);
    p.setFont(font());
    p.setPen(l.textColor);
    // drawText takes a baseline, so the ascent is added to the top of the text.
    p.drawText(l.origin.x(), l.origin.y() + fontMetrics().ascent(), l.shown);
}

void TumEdit::focusInEvent(QFocusEvent* event) {
    SetFocused(true);
    QLineEdit::focusInEvent(event);
}

void TumEdit::focusOutEvent(QFocusEvent* event) {
    // The base handling runs first, then the flag is cleared and the repaint switches back to the
    // own painting.
    QLineEdit::focusOutEvent(event);
    SetFocused(false);
    update();
}

// ---------------------------------------------------------------------------

static QString AllowedCharsOf(TumNumberEditKind k) {
    switch (k) {
    case neHex:
        return QStringLiteral("0123456789abcdefABCDEF");
    case neBin:
        return QStringLiteral("01");
    case neDec:
        break;
    }
    return QStringLiteral("0123456789");
}

TumNumberEdit::TumNumberEdit(QWidget* parent) : TumEdit(parent) {
    FKind = neDec;
    FAllowed = AllowedCharsOf(FKind);
    // Set before the connect, so TextChanged does not run for the initial "0".
    setText(QStringLiteral("0"));
    FSavedText = text();
    connect(this, &QLineEdit::textChanged, this,
            Guarded([this](const QString& t) { TextChanged(t); }));
}

void TumNumberEdit::SaveState() {
    FSavedText = text();
    // With a selection, the caret is restored to where the replaced text began.
    FSavedCaret = hasSelectedText() ? selectionStart() : cursorPosition();
}

void TumNumberEdit::keyPressEvent(QKeyEvent* event) {
    const QString t = event->text();
    // Keys that produce no character (arrows, Home, End, Delete, ...) keep the
    // edit's own handling.
    if (t.isEmpty() || event->key() == Qt::Key_Delete) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Saved before the change, so TextChanged can roll back to this text.
    SaveState();
    if (event->key() == Qt::Key_Backspace || t == QStringLiteral("\b")) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Only a single allowed character passes; the decimal kind has no sign in FAllowed, so a typed
    // '-' is discarded.
    if (t.size() == 1 && FAllowed.contains(t[0])) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Every other character is discarded; control characters (Enter, Escape,
    // Ctrl+letter) go on to the window, as a dialog's keys do.
    if (t[0].unicode() < 0x20)
        event->ignore();
    else
        event->accept();
}

void TumNumberEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    for (QChar c : commit) {
        // One disallowed character discards the whole event.
        if (!FAllowed.contains(c)) {
            event->accept();
            return;
        }
    }
    if (!commit.isEmpty()) SaveState();
    QLineEdit::inputMethodEvent(event);
}

bool TumNumberEdit::Parse(const QString& t, int& value) const {
    if (FKind == neDec) {
        // Signed decimal: an optional sign and digits, within 32 bits.
        int i = 0;
        bool negative = false;
        if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
            negative = t[i] == QLatin1Char('-');
            ++i;
        }
        // Only a sign, or no text at all, fails.
        if (i >= t.size()) return false;
        qint64 v = 0;
        for (; i < t.size(); ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9') return false;
            v = v * 10 + (c - u'0');
            // The limit is one above int max so that "-2147483648" still parses; a positive text
            // of that size is rejected after the loop.
            if (v > qint64(std::numeric_limits<int>::max()) + 1) return false;
        }
        if (negative) v = -v;
        if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
            return false;
        value = int(v);
        return true;
    }
    // Hex and binary texts hold only their own digits (a pasted text may not).
    for (QChar c : t)
        if (!FAllowed.contains(c)) return false;
    value = FKind == neHex ? HexToInt(t) : BinToInt(t);
    return true;
}

void TumNumberEdit::TextChanged(const QString& t) {
    // An empty text leaves FSavedText as it was.
    if (t.isEmpty()) {
        FValue = 0;
    } else {
        int n = 0;
        bool accepted = Parse(t, n);
        if (accepted && FMaxValue != 0) {
            const QString maxText = FKind == neDec   ? QString::number(FMaxValue)
                                    : FKind == neHex ? IntToHexTrimmed(FMaxValue)
                                                     : IntToBinTrimmed(FMaxValue);
            // The length check rejects leading zeros beyond the limit's width: with limit 255 in
            // hex ("FF"), the text "0FF" has 3 characters and is rejected although its value is
            // 255.
            if (n > FMaxValue || n < 0 || t.size() > maxText.size()) accepted = false;
        }
        if (accepted) {
            FValue = n;
            FSavedText = t;
        } else {
            const int caret = FSavedCaret;
            setText(FSavedText); // runs this handler again and is accepted
            // Clamped, because the saved caret may lie beyond the end of the restored text.
            setCursorPosition(qBound(0, caret, int(text().size())));
        }
    }
    emit OnChange(this);
}

void TumNumberEdit::SetValue(int n) {
    if (n < 0) n = 0;
    if (FMaxValue != 0 && n > FMaxValue) n = FMaxValue;
    if (n < 0) // a negative limit allows nothing above 0
        n = 0;
    FValue = n;
    switch (FKind) {
    case neHex:
        // setText runs TextChanged, which parses the new text, sets FValue again and emits
        // OnChange.
        setText(IntToHexTrimmed(n));
        break;
    case neBin:
        setText(IntToBinTrimmed(n));
        break;
    case neDec:
        setText(QString::number(n));
        break;
    }
}

void TumNumberEdit::SetMaxValue(int m) {
    FMaxValue = m;
    // Only a lower, non-zero limit rewrites the value; raising the limit or setting 0 leaves the
    // text as it is.
    if (m != 0 && m < FValue) SetValue(m);
}

void TumNumberEdit::SetKind(TumNumberEditKind k) {
    // The current text is not converted to the new base, and FValue stays until the text next
    // changes.
    FKind = k;
    FAllowed = AllowedCharsOf(k);
}
