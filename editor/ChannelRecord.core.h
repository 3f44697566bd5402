#pragma once
// The 16-byte coin channel record and its mapping to the controls of one
// channel row, without the widgets: the row is described by the texts of its
// number entries, its four boxes and the selections of its four lists.
#include <QByteArray>
#include <QString>
#include <array>

constexpr int ChannelRecordSize = 16;
constexpr int ChannelCount = 16;

// Flag byte (record byte 12).
constexpr quint8 ChannelDisabled = 0x01;    // En. box ticked when clear
constexpr quint8 ChannelFake = 0x02;        // Fake box ticked when set
constexpr quint8 ChannelSelective = 0x04;   // Sel. box ticked when set
constexpr quint8 ChannelNotReported = 0x08; // ccTalk box ticked when clear
constexpr quint8 ChannelFlagsHighMask = 0xF0;

constexpr quint8 SorterNone = 0xFF; // record byte 13
constexpr int SorterItems = 9;      // "Dir." offers "0" to "8"

struct ChannelRowState {
    // Texts of the twelve parameter edits in record order: the values of AM1,
    // PH1, AM2, PH2, PI3, DIM, then their tolerances in the same order.
    std::array<QString, 12> Params{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
    QString Value = QStringLiteral("0"); // "Val."
    bool CcTalk = false;
    bool Sel = false;
    bool En = false;
    bool Fake = false;
    int Dir = -1; // selection index, -1 none
    int Cvf = -1;
    int Mint = -1;
    int Cc = -1;
};

// Sets the row from the record; bytes beyond the 16th are ignored. A record
// shorter than 16 bytes is refused: false, and row and flagsHigh are untouched.
// flagsHigh receives bits 4-7 of the flag byte.
bool DecodeChannelRecord(const QByteArray& record, ChannelRowState& row, quint8& flagsHigh);

// The 16-byte record of the row. The edit texts are read as decimal integers
// and stored modulo 256; a text that is no decimal integer raises EConvertError.
QByteArray EncodeChannelRecord(const ChannelRowState& row, quint8 flagsHigh);
