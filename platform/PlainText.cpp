#include "platform/PlainText.h"

#include <QTextDocument>

void SetPlainToolTip(QWidget* widget, const QString& text) {
    // Escaped into a paragraph of its own: whatever the text holds is shown
    // as characters, on one line as a plain tool tip is.
    widget->setToolTip(text.isEmpty() ? QString()
                                      : Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap));
}
