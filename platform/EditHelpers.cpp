/*
 * Upper-cases a line edit's text in place, or masks it with a style whose password character is
 * '*'.
 */
#include "platform/EditHelpers.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace {

class StarPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void UpperCaseText(QLineEdit* edit) {
    const QString text = edit->text();
    const QString upper = text.toUpper();
    if (upper == text) return;
    const int cursor = edit->cursorPosition();
    // Upper case can be longer (ß gives SS), so the text is cut to maxLength.
    edit->setText(upper.left(edit->maxLength()));
    // The old cursor is clamped, since the cut text may be shorter than it.
    edit->setCursorPosition(qMin(cursor, static_cast<int>(edit->text().size())));
}

void ShowAsStars(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    auto* style = new StarPasswordStyle;
    // The edit owns the style and deletes it with itself.
    style->setParent(edit);
    edit->setStyle(style);
}
