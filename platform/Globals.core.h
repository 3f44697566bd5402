#pragma once
// Program-wide state that every layer reads: the windows, the link and the
// tools.
#include <QString>

extern QString ProgramVersion;
extern QString SettingsPath;
extern quint8 DeviceAddress;
extern quint8 MonitorAddress;
// Build constant: factory mode is off in the delivered configuration.
constexpr bool FactoryMode = false;
// Factory mode in force in this run: the build constant, unless a test
// switches it on.
inline bool FactoryModeOn = FactoryMode;
