#pragma once
// The program's message boxes: four kinds and four button sets. A test can
// script the answers of the next boxes and read the texts that were shown.
#include <QMessageBox>
#include <QString>
#include <QStringList>

enum class TMsgDlgType { Error, Warning, Information, Confirmation };
enum class TMsgButtons { OK, OKCancel, YesNo, YesNoCancel };

// Shows a modal box and returns the button pressed (QMessageBox::Ok, Cancel, Yes, No).
QMessageBox::StandardButton MessageDlg(const QString& text, TMsgDlgType type, TMsgButtons buttons);

namespace MessageScript {
// Answers for the next boxes, in order; when the queue is empty the real box runs.
void Push(QMessageBox::StandardButton answer);
void Clear();                // clears the answers and the record
QStringList Shown();         // texts of every box shown since Clear
QString Last();              // text of the last box, empty when none
void SetAutoAnswer(bool on); // every unscripted box is answered with its default button
} // namespace MessageScript
