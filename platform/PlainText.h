#pragma once
// Every text the program shows may come from outside (the selector's replies,
// file items, settings values, names the user typed): labels and tool tips
// show it as it stands, never as markup.
#include <QLabel>
#include <QString>
#include <QWidget>

// A label that shows its text as plain text; the format is set before the
// text, so no markup is ever laid out.
template <class L = QLabel> L* NewPlainLabel(QWidget* parent, const QString& text = QString()) {
    L* label = new L(parent);
    label->setTextFormat(Qt::PlainText);
    if (!text.isEmpty()) label->setText(text);
    return label;
}

// Sets the tool tip so that it shows Text as it stands (Qt lays a tool tip
// out as rich text when it looks like markup).
void SetPlainToolTip(QWidget* widget, const QString& text);
