#pragma once
// The windows are laid out at fixed places for the English captions; the
// Italian and Croatian captions are often longer. After the captions are set,
// each caption that does not fit its control is wrapped at the blank nearest
// its middle when the control is tall enough for two lines, and otherwise
// set in a smaller font (down to 6 points), so that no caption is cut.
class QFont;
class QFontMetrics;
class QString;
class QWidget;

// Fits the captions of every control of the window (the window included).
void FitCaptions(QWidget* window);

// The width a control needs for its single-line caption and the width it
// has; false for controls without a caption of their own to fit.
bool CaptionWidths(QWidget* control, int& needed, int& room);

// The width of the widest line of a text of one or more lines.
int WidestLine(const QFontMetrics& fm, const QString& text);

// One step smaller (half a point); false when the font is as small as
// captions go (6 points).
bool SmallerCaptionFont(QFont& font);

// The caption broken at the blank nearest its middle, without the blanks
// around it; empty when it has no blank inside.
QString CaptionOnTwoLines(const QString& caption);
