#pragma once
// The ccTalk headers and header-255 sub-commands that the program sends, as
// the bytes that go into a raw command.
#include <QByteArray>
#include <initializer_list>

namespace ccTalk {
constexpr char HdrReset = char(1);
constexpr char HdrBaseYear = char(170);
constexpr char HdrBuildCode = char(192);
constexpr char HdrModificationDate = char(195);
constexpr char HdrCreationDate = char(196);
constexpr char HdrEnterPin = char(218);
constexpr char HdrEnterNewPin = char(219);
constexpr char HdrSoftwareRevision = char(241);
constexpr char HdrSerialNumber = char(242);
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
constexpr char SubBootLoader = char(6);
constexpr char SubDeviceType = char(8);

// A byte string from a list of byte values.
inline QByteArray Bytes(std::initializer_list<char> bytes) {
    return QByteArray(bytes.begin(), qsizetype(bytes.size()));
}
} // namespace ccTalk
