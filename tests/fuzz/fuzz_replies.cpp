// Fuzz driver for the replies on the line:
//   fuzz_replies [options of FuzzSupport.h]
// A far end on the serial port answers every request with random bytes: no
// echo or a cut one, random frames (mostly with a good checksum), random
// noise, in one piece or spread over the polls. The link's transaction and
// every routine that decodes a reply (identification with its date codes and
// access masks, address poll, memory and channel reads, writes, store and
// reset, address and PIN change, the command terminal) run against it. They
// may end with their result codes and boxes, and the identification with the
// conversion error of a base year that is no number, but never with another
// error, a sanitizer finding, a buffer changed by a failed read, or the busy
// indication left on. The selector test's tick and the factory test's
// checks get random replies too.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <exception>

#include "FuzzSupport.h"
#include "editor/ChannelRecord.core.h"
#include "editor/Program.h"
#include "link/AddrFrm.h"
#include "link/NVMemory.core.h"
#include "link/PinFrm.h"
#include "platform/Errors.core.h"
#include "platform/SpinEdit.h"
#include "tests/access/AccessFixture.h"
#include "tests/link/LinkFixture.h"
#include "tests/support/TestFiles.h"
#include "tools/CheckFrm.core.h"
#include "tools/FtFrm.core.h"

namespace {

// The far end: it answers each write with what the generator makes of it.
class TFuzzLine : public TVirtualSerialEndpoint {
public:
    // The generator the answers come from (each seed's own).
    void Use(fuzz::Generator& gen) { m_gen = &gen; }
    void HostOpened(TComPort* port) override { m_port = port; }
    void HostClosed() override { m_port = nullptr; }
    void HostBaudRate(int) override {}
    void HostWrite(const QByteArray& bytes) override {
        QByteArray out;
        if (!m_gen->Chance(5)) out = m_gen->Chance(5) ? bytes.left(int(m_gen->Next(6))) : bytes;
        out += Reply(bytes);
        m_lastOutput = out;
        fuzz::Current(out);
        // Delivered from the event loop: at once, or in pieces over the polls.
        const unsigned pieces = m_gen->Chance(70) ? 1 : 1 + m_gen->Next(4);
        int at = 0;
        for (unsigned i = 0; i < pieces && at < out.size(); ++i) {
            const int len = i + 1 == pieces ? int(out.size()) - at
                                            : int(m_gen->Next(unsigned(out.size() - at) + 1));
            const QByteArray part = out.mid(at, len);
            at += len;
            const int delay = i == 0 ? 0 : int(m_gen->Next(40));
            QPointer<TComPort> port = m_port;
            QTimer::singleShot(delay, [port, part] {
                if (port) port->InjectReceived(part);
            });
        }
    }
    QByteArray LastOutput() const { return m_lastOutput; }

private:
    QByteArray Frame(quint8 header, const QByteArray& data) {
        QByteArray f;
        f.append(char(1));
        f.append(char(quint8(data.size())));
        f.append(char(DeviceAddress));
        f.append(char(header));
        f.append(data);
        f.append(char(SimSelector::Checksum(f)));
        return f;
    }

    QByteArray Reply(const QByteArray& request) {
        if (m_gen->Chance(8)) return QByteArray();
        if (m_gen->Chance(10)) return m_gen->RandomBytes(int(m_gen->Next(40)));
        // A frame: mostly an ACK, with data of a plausible or a random length.
        const quint8 header = m_gen->Chance(75) ? 0 : quint8(m_gen->Next(256));
        QByteArray data;
        const quint8 reqHeader = request.size() > 3 ? quint8(request[3]) : 0;
        if (m_gen->Chance(40) && reqHeader == 255 && request.size() > 7 && quint8(request[4]) == 2)
            data = QByteArray(int(quint8(request[7])), 'x');
        else if (m_gen->Chance(30))
            data = QByteArray::number(1990 + m_gen->Next(30)); // a base year, or a product text
        else if (m_gen->Chance(20))
            data = QByteArray("Corvanti");
        else if (m_gen->Chance(20))
            data = QByteArray("QV36");
        else
            data = m_gen->RandomBytes(m_gen->Chance(90) ? 24 : 250);
        for (char& c : data)
            if (m_gen->Chance(5)) c = char(m_gen->Next(256));
        QByteArray f = Frame(header, data);
        if (m_gen->Chance(10)) f[int(m_gen->Next(unsigned(f.size())))] = char(m_gen->Next(256));
        if (m_gen->Chance(10)) f.truncate(int(m_gen->Next(unsigned(f.size()))));
        if (m_gen->Chance(10)) f += m_gen->RandomBytes(4);
        return f;
    }

    fuzz::Generator* m_gen = nullptr;
    TComPort* m_port = nullptr;
    QByteArray m_lastOutput;
};

const QString Port = QStringLiteral("FUZZ-LINE");
QByteArray g_input; // what the far end put on the line last, for the failure report

void Check(bool ok, const char* what) {
    if (!ok) fuzz::Fail(what, g_input);
}

void CheckIdle() {
    Check(linktest::BusyOff(), "the busy indication stayed on");
}

// A good reply frame: its data count matches and its byte sum is 0.
bool GoodFrame(const QByteArray& f) {
    if (f.size() < 5 || f.size() != quint8(f[1]) + 5) return false;
    return SimSelector::Checksum(f.left(f.size() - 1)) == quint8(f.back());
}

// The channel codec on random records: a record decodes and encodes back to
// itself, apart from a sorter byte beyond the list, which becomes "none".
void FuzzChannelCodec(fuzz::Generator& gen) {
    const QByteArray rec = gen.RandomBytes(20);
    ChannelRowState row;
    const ChannelRowState before = row;
    quint8 high = 0x5A;
    const bool ok = DecodeChannelRecord(rec, row, high);
    Check(ok == (rec.size() >= ChannelRecordSize), "channel record length test");
    if (!ok) {
        Check(row.Params == before.Params && row.Dir == before.Dir && high == 0x5A,
              "a short channel record changed the row");
        return;
    }
    QByteArray expect = rec.left(ChannelRecordSize);
    if (quint8(expect[13]) >= SorterItems) expect[13] = char(SorterNone);
    Check(EncodeChannelRecord(row, high) == expect, "channel record round trip");
}

std::optional<QByteArray> MaybeData(fuzz::Generator& gen) {
    if (gen.Chance(15)) return std::nullopt;
    return gen.RandomBytes(gen.Chance(80) ? 14 : 40);
}

// The selector test's and the factory test's reading of replies, on random
// data: they may refuse what is too short, but never fail otherwise.
void FuzzToolDecoders(fuzz::Generator& gen) {
    TSelectorTest t;
    t.Activate();
    t.TakeStartCounter(MaybeData(gen));
    std::array<QByteArray, 7> records;
    for (QByteArray& r : records)
        r = gen.Chance(20) ? QByteArray() : gen.RandomBytes(10);
    t.DecideButtons(records);
    QStringList lines;
    for (int i = 0; i < 4; ++i) {
        const QByteArray d = gen.RandomBytes(14);
        switch (gen.Next(5)) {
        case 0:
            t.TakeEvents(d, lines);
            break;
        case 1:
            t.TakeInputs(d);
            break;
        case 2:
            t.TakeDeviceType(d);
            break;
        case 3:
            t.TakeAnalog(d);
            break;
        default:
            t.TakeOptos(d);
            break;
        }
    }
    if (gen.Chance(30)) t.StartLoop();
    if (gen.Chance(30)) t.BeginInsertionTest();
    if (gen.Chance(30)) t.TakeInsertionCounter(MaybeData(gen));
    if (gen.Chance(30)) t.ToggleOutput(1 + int(gen.Next(7)));
    if (gen.Chance(30)) t.PressSolenoid(int(gen.Next(4)));
    int asked = 0;
    const TCheckTickResult r = t.Tick(
        [&](const QByteArray& cmd, int polls) {
            Check(!cmd.isEmpty() && polls > 0, "selector test request");
            ++asked;
            return MaybeData(gen);
        },
        [&] { return !gen.Chance(3); });
    Check(asked < 100, "selector test tick without end");
    (void)r;

    TProductionLimits limits;
    for (quint8& v : limits.Min)
        v = quint8(gen.Next(256));
    for (quint8& v : limits.Max)
        v = quint8(gen.Next(256));
    try {
        const QByteArray digits =
            gen.Chance(80) ? gen.RandomBytes(11).toHex().toUpper() : gen.RandomBytes(24);
        CheckAnalogLimits(QString::fromLatin1(digits), limits);
    } catch (const EConvertError&) {
    }
    OptoErrorText(quint8(gen.Next(256)));
    InsertionCheckLine(quint8(gen.Next(256)));
    TCalibration cal({quint8(gen.Next(256)), quint8(gen.Next(256)), quint8(gen.Next(256)),
                      quint8(gen.Next(256)), quint8(gen.Next(256)), quint8(gen.Next(256))});
    const unsigned samples = gen.Next(20);
    for (unsigned i = 0; i < samples; ++i) {
        TCalibration::Sample v;
        for (quint8& b : v)
            b = quint8(gen.Next(256));
        cal.Add(v);
    }
    cal.Lines();
    cal.MeansText();
    const quint8 minInsertion = quint8(1 + gen.Next(255));
    const TOffsets off =
        CalibrationOffsets(limits.Nominal, cal.Sums(), minInsertion, quint8(gen.Next(256)));
    Check(off.FailedParameter || off.Bytes.size() == CalParams, "calibration offsets");
}

void RunOne(fuzz::Generator& gen, TFuzzLine& line) {
    TMainFrm* m = MainFrm;
    m->AccessMasks = {0xFF, 0xFF, quint8(gen.Chance(50) ? 0xFF : 0x00), 0xFF};
    m->UnlockFlags = 2; // a PIN was given: a protected access sends it without the dialog
    m->EnteredPin = QString::fromLatin1(QByteArray::fromHex("12345678"));
    DeviceAddress = quint8(2 + gen.Next(3));
    const QByteArray keep("caller's value");
    QByteArray reply = keep;
    switch (gen.Next(11)) {
    case 0:
    case 1: { // the transaction itself
        const int polls = 1 + int(gen.Next(8));
        const bool raw = gen.Chance(50);
        const quint8 r = ccTfrm->Transaction(DeviceAddress, QByteArray(1, char(gen.Next(256))),
                                             true, raw, polls, reply);
        Check(r <= 2, "transaction result");
        if (r != 0) Check(reply == keep, "a failed transaction changed the reply");
        if (r == 0) {
            Check(GoodFrame(raw ? reply : QByteArray::fromHex(reply)), "reply is no good frame");
            Check(raw || reply == reply.toUpper(), "hex reply not in upper case");
        }
        break;
    }
    case 2: { // the identification, its date codes and the masks
        bool ok = false;
        try {
            ok = m->IdentifySelector();
        } catch (const EConvertError&) {
            // a base year that is no number ends the identification
        }
        if (ok) Check(m->AccessMasks.size() == 4, "masks");
        break;
    }
    case 3: {
        const bool ok = m->PollAddress();
        if (ok) Check(DeviceAddress == quint8(ccTfrm->RxBuffer[5]), "polled address");
        break;
    }
    case 4:
    case 5: { // a memory read
        const quint16 addr = quint16(0x0600 + gen.Next(0x240));
        const quint8 len = quint8(1 + gen.Next(gen.Chance(80) ? 32 : 250));
        QByteArray data = keep;
        const quint8 r = m->ReadNVBlock(addr, len, AreaOfAddress(addr), data);
        Check(r <= 2, "read result");
        if (r != 0) Check(data == keep, "a failed read changed the caller's data");
        if (r == 0) Check(data.size() == len, "a read gave another length");
        break;
    }
    case 6: { // a channel read into its row
        const int n = 1 + int(gen.Next(16));
        const QByteArray before = m->ChannelToString(quint8(n));
        const quint8 r = m->ReadChannel(n);
        Check(r <= 2, "channel read result");
        if (r != 0) Check(m->ChannelToString(quint8(n)) == before, "a failed read changed the row");
        break;
    }
    case 7: { // writes and the store
        const quint8 r = gen.Chance(50)
                             ? m->WriteNVBlock(0x07A0, gen.RandomBytes(18), AreaParameters)
                             : m->WriteChannel(1 + int(gen.Next(16)));
        Check(r <= 2, "write result");
        m->StoreAndReset();
        break;
    }
    case 8: { // the address dialog
        const quint8 before = DeviceAddress;
        AddrFrm->FormActivate();
        AddrFrm->SpinEdit1->SetValue(int(2 + gen.Next(253)));
        AddrFrm->Button1Click();
        Check(DeviceAddress == before || MessageScript::Last() == LoadText(52),
              "the address changed without the box");
        break;
    }
    case 9: { // the PIN dialog
        PinFrm->FormActivate();
        PinFrm->Edit1->setText(QStringLiteral("12345678"));
        PinFrm->Edit2->setText(QStringLiteral("87654321"));
        PinFrm->Edit3->setText(QStringLiteral("87654321"));
        PinFrm->Button1Click();
        Check(PinFrm->Edit1->text().isEmpty(), "the PIN edits were not emptied");
        break;
    }
    default: { // the command terminal
        static const char* const commands[] = {"FE",         "F6",        "FF08", "FF02060010",
                                               "FF03070001", "FF0207740", "C0",   "FF0"};
        m->Edit1->setText(QString::fromLatin1(commands[gen.Next(8)]));
        m->Button2Click();
        Check(m->Edit1->text().isEmpty(), "the terminal kept its command");
        break;
    }
    }
    g_input = line.LastOutput();
    CheckIdle();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const fuzz::Options options = fuzz::ParseArgs(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;

    EnsureWindows();
    linktest::EnsureWindows();
    if (!AddrFrm) AddrFrm = new TAddrFrm;
    if (!PinFrm) PinFrm = new TPinFrm;
    MainFrm->ProgramDir = dir.path();
    SettingsPath = dir.filePath(QStringLiteral("qv36.ini"));
    MainFrm->TerminalOn = 1;
    MainFrm->ShowMessages = 1;
    WriteAll(SettingsPath, "[SETTINGS]\r\nccTalkAddr=02\r\nComPort=COM1\r\n\r\n"
                           "[SUPPORTED TYPES]\r\nQV24=1\r\nQV36=1\r\n");
    MessageScript::SetAutoAnswer(true);
    TPasswordDlg::ScriptAnswers({});

    TFuzzLine line;
    TComPort::RegisterVirtualPort(Port, &line);
    ccTfrm->ComPort1->SetPort(Port);
    ccTfrm->ComPort1->Open();

    // Files are no inputs of this driver: every input comes from a seed.
    const int status = fuzz::Run(
        options, [](const QByteArray&) {},
        [&](fuzz::Generator& gen) {
            line.Use(gen);
            try {
                for (int i = 0; i < 200; ++i)
                    FuzzChannelCodec(gen);
                for (int i = 0; i < 20; ++i)
                    FuzzToolDecoders(gen);
                RunOne(gen, line);
            } catch (const std::exception& e) {
                fuzz::Fail(e.what(), line.LastOutput());
            }
            MessageScript::Clear();
            if (MainFrm->ListBox2->count() > 100) MainFrm->ListBox2->clear();
        });
    ccTfrm->ComPort1->Close();
    TComPort::RegisterVirtualPort(Port, nullptr);
    // The windows, and the threads of their file dialogs, end before the
    // application object.
    DestroyAllWindows();
    return status;
}
