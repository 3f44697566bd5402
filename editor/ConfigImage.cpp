#include "editor/MainFrm.h"

// Placeholders until the configuration page lands; replaced by the real
// collection, display and matching routines.
void TMainFrm::ScreenToImage() {}
void TMainFrm::ImageToScreen() {}
void TMainFrm::ApplyLineFunctions() {}
