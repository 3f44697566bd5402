#include "editor/MainFrm.h"

void TMainFrm::SpeedButton11Click() {}
bool TMainFrm::IdentifySelector() { return false; }
bool TMainFrm::RequestAccess(bool, quint8) { return false; }
quint8 TMainFrm::ReadNVBlock(quint16, quint8, quint8, QByteArray&) { return 2; }
quint8 TMainFrm::WriteNVBlock(quint16, const QByteArray&, quint8) { return 2; }
quint8 TMainFrm::ReadChannel(int) { return 2; }
quint8 TMainFrm::WriteChannel(int) { return 2; }
bool TMainFrm::StoreAndReset() { return false; }
quint8 TMainFrm::SwapNibbles(quint8 B) { return quint8((B << 4) | (B >> 4)); }
