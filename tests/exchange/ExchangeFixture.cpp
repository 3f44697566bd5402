/*
 * Builds the simulated device memory from the example dump and prepares each exchange test.
 * ExampleMemory fills the template from the dump, then writes each data line's hex bytes into a
 * buffer of 0xFF at the line's address minus MemoryStart. SetUp copies the data files into the
 * test directory, runs the start-up catalog steps there, fills the line and parameter edits from
 * that memory and loads the template. Blocks picks the simulator's recorded frames with 255 in
 * byte 3 and a given sub-command, and TearDown requires every queued modal answer to have been
 * used.
 */
#include "tests/exchange/ExchangeFixture.h"

#include <QDir>
#include <QRegularExpression>

#include "exchange/DumpConvert.core.h"
#include "exchange/TemplateFill.core.h"

namespace {
const QString kSource = QStringLiteral(QV_SOURCE_DIR);
}

QByteArray ExampleMemory() {
    QByteArray memory(SimSelector::MemorySize, char(0xFF));
    const TDumpIni ini = TDumpIni::FromFile(kSource + QStringLiteral("/data/example.csd"));
    const TDumpSource source(ini);
    const QByteArrayList lines = FillTemplateFromDump(
        ReadTextFileLines(kSource + QStringLiteral("/data/template.xml")), source);
    // Only addresses written as four upper-case hex digits match. A line with no data matches with
    // an empty capture and writes no bytes.
    const QRegularExpression data(QStringLiteral("address=\"0x([0-9A-F]{4})\"[^>]*>([0-9A-F]*)<"));
    for (const QByteArray& line : lines) {
        const auto m = data.match(QString::fromLatin1(line));
        if (!m.hasMatch()) continue;
        const int addr = m.captured(1).toInt(nullptr, 16);
        const QByteArray bytes = QByteArray::fromHex(m.captured(2).toLatin1());
        // replace() removes as many bytes as it inserts, so the buffer keeps MemorySize.
        memory.replace(addr - SimSelector::MemoryStart, bytes.size(), bytes);
    }
    // Every area free for reading and writing.
    memory.replace(SimSelector::MaskAddress - SimSelector::MemoryStart, 4,
                   QByteArray(4, char(0xFF)));
    return memory;
}

void ExchangeTest::SetUp() {
    SimTest::SetUp();
    // The parameter window is created once and kept for later tests.
    if (!ParsFrm) ParsFrm = new TParsFrm(MainFrm);
    for (const char* name : {"template.xml", "qv36.ini", "io.ini"}) {
        const QString n = QString::fromLatin1(name);
        QFile::remove(dir.filePath(n));
        ASSERT_TRUE(QFile::copy(kSource + QStringLiteral("/data/") + n, dir.filePath(n)));
        // The copy is made owner-writable so that the next SetUp's remove and any later writes
        // work.
        QFile(dir.filePath(n)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // The start-up's catalog steps, in the test's ProgramDir.
    QDir::setCurrent(dir.path());
    m->StartupCatalogs();
    m->StartupWarnings();
    m->StartupLineFunctions();
    m->ProgramDir = dir.path();
    // The image as a preset load leaves it: the example's line records and
    // common parameters with their flags.
    const QByteArray example = ExampleMemory();
    for (int line = 1; line <= 8; ++line)
        m->Edit[size_t(line + 1)]->setText(
            QString::fromLatin1(example.mid(0x0100 + 8 * (line - 1), 8).toHex().toUpper()) +
            QStringLiteral("NNNN"));
    // The 18 parameter bytes at offset 0x01A0 are followed by 18 'N' flags, the layout that
    // ParameterDigits reads.
    m->Edit10->setText(QString::fromLatin1(example.mid(0x01A0, 18).toHex().toUpper()) +
                       QString(18, QLatin1Char('N')));
    m->ApplyLineFunctions();
    m->ImageToScreen();
    m->SectionsMask = 0;
    ParsFrm->LoadXmlFile(dir.filePath(QStringLiteral("template.xml")));
}

void ExchangeTest::TearDown() {
    // A non-zero count means answers were queued for windows that the test never opened.
    EXPECT_EQ(answers.Left(), 0u) << "modal windows that never opened";
    QDir::setCurrent(QStringLiteral(QV_BINARY_DIR));
    SimTest::TearDown();
}

QList<QPair<quint16, QByteArray>> ExchangeTest::Blocks(quint8 sub) const {
    QList<QPair<quint16, QByteArray>> out;
    for (const QByteArray& f : sim.Frames()) {
        // A frame needs at least 9 bytes. The address is big-endian in bytes 5–6, and the payload
        // runs from byte 7 up to, but not including, the last byte; a 12-byte frame yields bytes
        // 7–10.
        if (f.size() < 9 || quint8(f[3]) != 255 || quint8(f[4]) != sub) continue;
        const quint16 addr = quint16((quint8(f[5]) << 8) | quint8(f[6]));
        // The identification's read of the four access-mask bytes.
        if (sub == 2 && addr == SimSelector::MaskAddress && f.mid(7, 1) == QByteArray(1, 4))
            continue;
        out.append({addr, f.mid(7, f.size() - 8)});
    }
    return out;
}
