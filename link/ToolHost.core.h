#pragma once
// What the tool windows and the section chooser need of the selector and of
// the program: the main window. It hands itself to each of them when it makes
// them, so none of them knows the main window: selector memory under the
// access rules, the channel rows' codec, the program folder, the log's
// recording of the link, the identification panel and the busy indication.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "link/NVMemory.core.h"

class TToolHost {
public:
    virtual ~TToolHost() = default;

    // Selector memory. The access check for Area (reading or writing): true
    // when granted; on false the user has been told or cancelled the dialog.
    virtual bool RequestAccess(bool Write, quint8 Area) = 0;
    // A block of selector memory under the access check of Area; a refusal
    // (MemoryRefused) has been reported.
    virtual TMemoryResult ReadNVBlock(quint16 Addr, quint8 Len, quint8 Area, QByteArray& Data) = 0;
    virtual TMemoryResult WriteNVBlock(quint16 Addr, const QByteArray& Data, quint8 Area) = 0;
    // Ahead of a series of accesses in one direction to the areas: a refusal
    // that the masks decide is told now, and the password or PIN dialog that
    // a later check would show is shown now; what is typed is sent at the
    // access that needs it. False when the series must not begin: the user
    // has been told or cancelled, and nothing was sent. EndSettledAccess
    // forgets what was typed and no access sent (TSettledAccess calls it).
    virtual bool SettleAccess(bool Write, const QList<quint8>& Areas) = 0;
    virtual void EndSettledAccess() = 0;
    // Writes the record of channel row N (1..16) as channel N.
    virtual TMemoryResult WriteChannel(int N) = 0;
    // Stores the working memory and resets the selector; true when both
    // were acknowledged.
    virtual bool StoreAndReset() = 0;

    // The channel rows: a 16-byte record to row n (1..16) and the record of
    // row n (an edit text that is no number raises EConvertError).
    virtual void StringToChannel(quint8 n, const QByteArray& Rec) = 0;
    virtual QByteArray ChannelToString(quint8 n) = 0;
    // The country codes that the channel rows' country lists offer.
    virtual QStringList ChannelCountryCodes() const = 0;

    // The folder of the program's data files (empty before the start-up).
    virtual QString ProgramFolder() const = 0;
    // 1: the link's frames are logged (the log's terminal recording), 0: not.
    virtual void SetTerminalOn(quint8 On) = 0;

    // The identification panel: the information requests of the
    // identification into its labels.
    virtual void ShowIdentification() = 0;
    // True when DeviceType is one of the supported types of the settings.
    virtual bool IsSupportedType(const QString& DeviceType) = 0;

    // The busy indication: the picture plays and the main window takes no
    // input from BusyBegin until BusyEnd.
    virtual void BusyBegin() = 0;
    virtual void BusyEnd() = 0;
};

// Ends the settled access of the host (EndSettledAccess) on every way out of
// the scope of a series of accesses.
class TSettledAccess {
public:
    explicit TSettledAccess(TToolHost* Host) : m_host(Host) {}
    ~TSettledAccess() { m_host->EndSettledAccess(); }
    TSettledAccess(const TSettledAccess&) = delete;
    TSettledAccess& operator=(const TSettledAccess&) = delete;

private:
    TToolHost* m_host;
};
