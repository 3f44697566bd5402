#include "editor/MainFrm.h"

void TMainFrm::BuildCommLogPage(QWidget*) {}
void TMainFrm::init_language_commlog() {}
void TMainFrm::LogLine(const QString&) {}
void TMainFrm::BusyBegin() {}
void TMainFrm::BusyEnd() {}
