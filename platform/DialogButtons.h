#pragma once
// Which button of a dialog the Return key clicks.
class QDialog;

// Return clicks no button of the dialog: none of its push buttons is the
// default, and none becomes the default by taking the keyboard focus or by
// coming first in the focus order when the dialog is shown (Qt's automatic
// default). Buttons of other windows owned by the dialog (a file dialog) keep
// theirs. Call it once the dialog's buttons are made.
void NoDefaultButton(QDialog* dialog);
