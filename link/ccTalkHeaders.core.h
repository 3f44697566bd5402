#pragma once
// The ccTalk headers and header-255 sub-commands that the program sends, as
// the bytes that go into a raw command, and the reading of a raw reply frame.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <initializer_list>

namespace ccTalk {
constexpr char HdrReset = char(1);
constexpr char HdrBaseYear = char(170);
constexpr char HdrBuildCode = char(192);
constexpr char HdrModificationDate = char(195);
constexpr char HdrCreationDate = char(196);
constexpr char HdrEnterPin = char(218);
constexpr char HdrEnterNewPin = char(219);
constexpr char HdrInsertionCounter = char(226);
constexpr char HdrMasterInhibit = char(228);
constexpr char HdrBufferedCredit = char(229);
constexpr char HdrInhibitStatus = char(231);
constexpr char HdrLatchOutputs = char(233);
constexpr char HdrOptoStates = char(236);
constexpr char HdrInputLines = char(237);
constexpr char HdrTestOutputs = char(238);
constexpr char HdrTestSolenoids = char(240);
constexpr char HdrSoftwareRevision = char(241);
constexpr char HdrSerialNumber = char(242);
constexpr char HdrDatabaseVersion = char(243);
constexpr char HdrProductCode = char(244);
constexpr char HdrManufacturerId = char(246);
constexpr char HdrAddressChange = char(251);
constexpr char HdrAddressPoll = char(253);
constexpr char HdrSimplePoll = char(254);
constexpr char HdrFactory = char(255);

// Sub-commands of HdrFactory.
constexpr char SubChallenge = char(0);
constexpr char SubResponse = char(1);
constexpr char SubRead = char(2);
constexpr char SubWrite = char(3);
constexpr char SubAnalog = char(4);
constexpr char SubLastCoin = char(5);
constexpr char SubBootLoader = char(6);
constexpr char SubTerminal = char(7);
constexpr char SubDeviceType = char(8);
constexpr char SubBeforeUpload = char(9);

// A byte string from a list of byte values.
inline QByteArray Bytes(std::initializer_list<char> bytes) {
    return QByteArray(bytes.begin(), qsizetype(bytes.size()));
}

// The bytes as the command terminal's hex text, two upper-case digits each:
// HexText({HdrFactory, SubRead}) is "FF02".
inline QString HexText(std::initializer_list<char> bytes) {
    return QString::fromLatin1(Bytes(bytes).toHex().toUpper());
}

// A raw reply frame: destination, data count, source, header, data, checksum.
inline quint8 ReplyHeader(const QByteArray& reply) {
    return reply.size() >= 4 ? quint8(reply[3]) : 0xFF;
}
// The data bytes between the header and the checksum.
inline QByteArray ReplyData(const QByteArray& reply) {
    return reply.size() < 5 ? QByteArray() : reply.mid(4, reply.size() - 5);
}
// An exchange that brought a good reply (result 0) with header 0.
inline bool IsAck(quint8 result, const QByteArray& reply) {
    return result == 0 && reply.size() >= 5 && ReplyHeader(reply) == 0;
}
} // namespace ccTalk
