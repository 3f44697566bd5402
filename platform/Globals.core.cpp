/*
 * Defines the program-wide globals, each empty or zero until set.
 */
#include "platform/Globals.core.h"

QString ProgramVersion;
QString SettingsPath;
quint8 DeviceAddress = 0;
quint8 MonitorAddress = 0;
