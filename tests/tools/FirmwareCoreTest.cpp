// Firmware files and the record protocol without the port: the file cases in
// tests/tools/u19/<case>/ (input.u19 and expected.txt: the boot loader's
// identification, the outcome's text number, every record sent in hex and,
// for a file that cannot be sent, its first line that is no record), and the
// resend rules against a scripted boot loader.
#include <gtest/gtest.h>

#include <QDir>
#include <deque>

#include "tests/support/TestFiles.h"
#include "tools/Firmware.core.h"

namespace {

// Answers the records with the scripted statuses ('0' when the script is out)
// and records what was sent with its wait.
struct ScriptedBootLoader {
    std::deque<char> statuses;
    QList<QByteArray> sent;
    QList<int> polls;
    Firmware::RecordExchange Exchange() {
        return [this](const QByteArray& record, int p) {
            sent << record;
            polls << p;
            if (statuses.empty()) return Firmware::StatusAccepted;
            const char s = statuses.front();
            statuses.pop_front();
            return s;
        };
    }
};

const QByteArray Ident = QByteArrayLiteral("QV36BL100");

QList<QByteArray> File(int records) {
    QList<QByteArray> lines{"S00C0000" + Ident.toHex().toUpper() + "C4"};
    for (int i = 1; i <= records; ++i)
        lines << "S1" + QByteArray::number(i, 16).rightJustified(2, '0');
    return lines;
}

} // namespace

TEST(FirmwareFiles, Cases) {
    const QDir root(QStringLiteral(QV_SOURCE_DIR "/tests/tools/u19"));
    const QStringList cases = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_FALSE(cases.isEmpty());
    for (const QString& name : cases) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray input = ReadAll(root.filePath(name + "/input.u19"));
        QByteArray ident;
        int outcome = -1;
        int unsendable = 0;
        QList<QByteArray> expected;
        for (const QByteArray& line : ReadAll(root.filePath(name + "/expected.txt")).split('\n')) {
            if (line.startsWith("boot-loader ")) ident = QByteArray::fromHex(line.mid(12));
            if (line.startsWith("outcome ")) outcome = line.mid(8).toInt();
            if (line.startsWith("sent ")) expected << line.mid(5);
            if (line.startsWith("unsendable ")) unsendable = line.mid(11).toInt();
        }
        EXPECT_EQ(Firmware::FirstUnsendableLine(Firmware::SplitLines(input)), unsendable);
        ScriptedBootLoader bl;
        const Firmware::Outcome out =
            Firmware::Transfer(Firmware::SplitLines(input), ident, bl.Exchange(), {});
        EXPECT_EQ(out.Success ? 0 : out.Text, outcome);
        QList<QByteArray> sent;
        for (const QByteArray& r : bl.sent)
            sent << r.toHex().toUpper();
        EXPECT_EQ(sent, expected);
    }
}

TEST(FirmwareProtocol, HeaderWaitsLongerThanTheRecords) {
    ScriptedBootLoader bl;
    QList<int> progress;
    const auto out =
        Firmware::Transfer(File(2), Ident, bl.Exchange(), [&](int n) { progress << n; });
    EXPECT_TRUE(out.Success);
    EXPECT_EQ(bl.polls, (QList<int>{300, 20, 20}));
    EXPECT_EQ(progress, (QList<int>{1, 2}));
}

TEST(FirmwareProtocol, ResendRules) {
    struct Case {
        const char* name;
        const char* statuses; // header first
        int sendsOfRecord1;
        int text; // 0: success
    };
    const Case cases[] = {
        {"3 three times: checksum error", "0333", 3, 64},
        {"3 then accepted", "030", 2, 0},
        {"4 twice then accepted", "0440", 3, 0},
        {"1: no resend, type error", "01", 1, 303},
        {"2: no resend, erase error", "02", 1, 148},
        {"three time-outs: command timeout", "0666", 3, 77},
        {"5 three times", "0555", 3, 306},
        {"an unknown byte three times", "0xxx", 3, 308},
        {"a byte below 3 that is no digit is resent", "0 0", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedBootLoader bl;
        for (const char* p = c.statuses; *p; ++p)
            bl.statuses.push_back(*p);
        const auto out = Firmware::Transfer(File(2), Ident, bl.Exchange(), {});
        EXPECT_EQ(out.Success ? 0 : out.Text, c.text);
        const int sendsOf1 = int(bl.sent.count(bl.sent.value(1)));
        EXPECT_EQ(sendsOf1, c.sendsOfRecord1);
        // A failed record ends the transfer: record 2 is never sent.
        if (c.text != 0) {
            EXPECT_EQ(bl.sent.size(), 1 + c.sendsOfRecord1);
        }
    }
}

TEST(FirmwareProtocol, HeaderIsNeverResent) {
    ScriptedBootLoader bl;
    bl.statuses = {'6'};
    auto out = Firmware::Transfer(File(1), Ident, bl.Exchange(), {});
    EXPECT_EQ(out.Text, 299); // "Time out!"
    EXPECT_EQ(bl.sent.size(), 1);
    ScriptedBootLoader refused;
    refused.statuses = {'3'};
    out = Firmware::Transfer(File(1), Ident, refused.Exchange(), {});
    EXPECT_EQ(out.Text, 64);
    EXPECT_EQ(refused.sent.size(), 1);
}
