#include "editor/MainFrm.h"

TMainFrm* MainFrm = nullptr;
QString ProgramVersion;
QString SettingsPath;
quint8 DeviceAddress = 0;
quint8 MonitorAddress = 0;

TMainFrm::TMainFrm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TMainFrm"));
}

TMainFrm::~TMainFrm() = default;

void TMainFrm::FormCreate() {}
void TMainFrm::FormActivate() {}
void TMainFrm::FormClose() {}
void TMainFrm::init_language() {}
