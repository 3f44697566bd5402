#include "editor/MainFrm.h"

void TMainFrm::BuildChannelPages(QWidget*, QWidget*) {}
void TMainFrm::init_language_channels() {}
