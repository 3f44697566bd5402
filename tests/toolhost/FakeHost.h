#pragma once
// A host for the tool windows without a main window: it records every call
// of the interface as a line of text and answers from what the test set.
// The windows' own requests go to an in-process simulated selector behind the
// serial window, as in the program.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>

#include "editor/MainFrm.h"
#include "link/ToolHost.core.h"
#include "link/ccTfrm.h"
#include "platform/ComPort.h"
#include "platform/Globals.core.h"
#include "platform/Messages.h"
#include "tests/support/SimSelector.h"
#include "tests/support/TestFiles.h"
#include "widgets/ResourceLocalizer.core.h"

inline QString HexText(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex().toUpper());
}

class TFakeHost : public TToolHost {
public:
    // Every call, in order: "RequestAccess write 01", "ReadNVBlock 0700 8 02",
    // "WriteNVBlock 0839 01 20", "SettleAccess write 01 20",
    // "EndSettledAccess", "WriteChannel 2", "StoreAndReset",
    // "StringToChannel 2 FF..", "ChannelToString 1", "SetTerminalOn 0",
    // "ShowIdentification", "IsSupportedType QV36", "BusyBegin", "BusyEnd".
    // The questions that change nothing (the country codes and the
    // program folder) are not recorded.
    QStringList Calls;

    // The answer of RequestAccess and of SettleAccess.
    bool AccessGranted = true;
    // Results of the next writes (WriteNVBlock and WriteChannel); done once empty.
    std::deque<TMemoryResult> WriteResults;
    bool StoreAcknowledged = true;
    // Blocks that ReadNVBlock gives, by address (another address fails).
    QMap<quint16, QByteArray> Memory;
    // The channel rows' records (rows not set give 16 bytes FF).
    QMap<quint8, QByteArray> Rows;
    QStringList CountryCodes;
    QString Folder;
    bool Supported = true;

    bool RequestAccess(bool Write, quint8 Area) override {
        Calls << QStringLiteral("RequestAccess %1 %2")
                     .arg(Write ? QStringLiteral("write") : QStringLiteral("read"), Hex2(Area));
        return AccessGranted;
    }
    TMemoryResult ReadNVBlock(quint16 Addr, quint8 Len, quint8 Area, QByteArray& Data) override {
        Calls << QStringLiteral("ReadNVBlock %1 %2 %3")
                     .arg(QString::number(Addr, 16).toUpper().rightJustified(4, QLatin1Char('0')))
                     .arg(Len)
                     .arg(Hex2(Area));
        if (!Memory.contains(Addr)) return MemoryFailed;
        Data = Memory.value(Addr).left(Len);
        return MemoryDone;
    }
    TMemoryResult WriteNVBlock(quint16 Addr, const QByteArray& Data, quint8 Area) override {
        Calls << QStringLiteral("WriteNVBlock %1 %2 %3")
                     .arg(QString::number(Addr, 16).toUpper().rightJustified(4, QLatin1Char('0')),
                          HexText(Data), Hex2(Area));
        return NextWrite();
    }
    bool SettleAccess(bool Write, const QList<quint8>& Areas) override {
        QStringList areas;
        for (const quint8 area : Areas)
            areas << Hex2(area);
        Calls << QStringLiteral("SettleAccess %1 %2")
                     .arg(Write ? QStringLiteral("write") : QStringLiteral("read"),
                          areas.join(QLatin1Char(' ')))
                     .trimmed();
        return AccessGranted;
    }
    void EndSettledAccess() override { Calls << QStringLiteral("EndSettledAccess"); }
    TMemoryResult WriteChannel(int N) override {
        Calls << QStringLiteral("WriteChannel %1").arg(N);
        return NextWrite();
    }
    bool StoreAndReset() override {
        Calls << QStringLiteral("StoreAndReset");
        return StoreAcknowledged;
    }
    void StringToChannel(quint8 n, const QByteArray& Rec) override {
        Calls << QStringLiteral("StringToChannel %1 %2").arg(n).arg(HexText(Rec));
        Rows[n] = Rec;
    }
    QByteArray ChannelToString(quint8 n) override {
        Calls << QStringLiteral("ChannelToString %1").arg(n);
        return Rows.value(n, QByteArray(16, char(0xFF)));
    }
    QStringList ChannelCountryCodes() const override { return CountryCodes; }
    QString ProgramFolder() const override { return Folder; }
    void SetTerminalOn(quint8 On) override { Calls << QStringLiteral("SetTerminalOn %1").arg(On); }
    void ShowIdentification() override { Calls << QStringLiteral("ShowIdentification"); }
    bool IsSupportedType(const QString& DeviceType) override {
        Calls << QStringLiteral("IsSupportedType ") + DeviceType;
        return Supported;
    }
    void BusyBegin() override { Calls << QStringLiteral("BusyBegin"); }
    void BusyEnd() override { Calls << QStringLiteral("BusyEnd"); }

    // The recorded calls that begin with the text.
    QStringList CallsOf(const QString& name) const {
        QStringList out;
        for (const QString& c : Calls)
            if (c.startsWith(name)) out << c;
        return out;
    }

private:
    static QString Hex2(quint8 b) {
        return QString::number(b, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    TMemoryResult NextWrite() {
        if (WriteResults.empty()) return MemoryDone;
        const TMemoryResult r = WriteResults.front();
        WriteResults.pop_front();
        return r;
    }
};

// Each test: a new host and a new simulated selector behind the serial
// window, boxes answered by script, no main window in the whole program.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(MainFrm, nullptr) << "these tests run without a main window";
        ASSERT_TRUE(dir.isValid());
        LanguageBase = 1000;
        if (!ccTfrm) ccTfrm = new TccTfrm;
        host.Folder = dir.path();
        SettingsPath = dir.filePath(QStringLiteral("qv36.ini"));
        WriteAll(SettingsPath,
                 "[SETTINGS]\r\nccTalkAddr=02\r\n\r\n[COIN PROG]\r\nMIN_INSERTION=02\r\n");
        DeviceAddress = 2;
        MonitorAddress = 2;
        MessageScript::Clear();
        MessageScript::SetAutoAnswer(true);
        TComPort::RegisterVirtualPort(kPort, &sim);
        ccTfrm->ComPort1->Close();
        ccTfrm->ComPort1->SetPort(kPort);
        ccTfrm->ComPort1->Open();
    }
    void TearDown() override {
        ccTfrm->ComPort1->Close();
        ccTfrm->ComPort1->SetBaudRate(9600);
        TComPort::RegisterVirtualPort(kPort, nullptr);
        MessageScript::Clear();
        MessageScript::SetAutoAnswer(false);
        FactoryModeOn = FactoryMode;
    }

    const QString kPort = QStringLiteral("HOST1");
    QTemporaryDir dir;
    SimSelector sim;
    TFakeHost host;
};
