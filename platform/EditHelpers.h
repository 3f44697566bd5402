#pragma once
// Small behaviours shared by the program's text edits.
class QLineEdit;

// Turns the letters of the edit's text upper case; the cursor stays put.
void UpperCaseText(QLineEdit* edit);
// Shows every character of the edit as "*".
void ShowAsStars(QLineEdit* edit);
