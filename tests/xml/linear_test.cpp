// The paths through templates and files that work from an index or in one
// sweep, each against its procedure as written (a line at a time, a node at
// a time) on a table of cases and on generated ones: File Open's merge, the
// empty-group removal, the template check, the lookup of nodes by address.
// Beside them: a tree of more nodes than a 16-bit index holds serves every
// node, and a long load runs the busy indication.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMovie>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <random>

#include "editor/MainFrm.h"
#include "exchange/AddressMap.core.h"
#include "exchange/FileWork.core.h"
#include "exchange/ParsFrm.h"
#include "exchange/TemplateFill.core.h"
#include "platform/Errors.core.h"
#include "tests/support/BusyIndication.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/UserInput.h"

namespace {

// File Open's merge as the procedure reads: for every template line that
// holds "address", the chosen file read again from its first line until a
// line whose part up to its first ">" holds the key.
QByteArrayList LiteralMerge(const QByteArrayList& tmpl, const QByteArrayList& file) {
    auto startTag = [](const QByteArray& l) {
        const qsizetype gt = l.indexOf('>');
        return gt < 0 ? QByteArray() : l.left(gt + 1);
    };
    QByteArrayList out;
    for (const QByteArray& l : tmpl) {
        if (!l.contains("address")) {
            out << l;
            continue;
        }
        const QByteArray key = l.mid(l.indexOf("address") + 11, 4);
        const QByteArray* found = nullptr;
        for (qsizetype i = 0; !key.isEmpty() && i < file.size() && !found; ++i)
            if (startTag(file[i]).contains(key)) found = &file[i];
        out << (found ? startTag(l) + found->mid(found->indexOf('>') + 1) : l);
    }
    return out;
}

// The empty-group removal as the procedure reads: pairs deleted in place.
QByteArrayList LiteralRemoveEmptyGroups(QByteArrayList lines) {
    for (int pass = 0; pass < 4; ++pass) {
        qsizetype i = 0, last = lines.size() - 1;
        while (i < last) {
            if (lines[i].contains("<Group caption") && lines[i + 1].contains("</Group>")) {
                lines.remove(i, 2);
                last -= 2;
            }
            ++i;
        }
    }
    return lines;
}

const QByteArray kData = R"(  <Data caption="Channel 1" address="0x0600" length="16"></Data>)";

struct MergeCase {
    const char* name;
    QByteArrayList tmpl;
    QByteArrayList file;
};

std::vector<MergeCase> MergeCases() {
    return {
        {"found", {kData}, {R"(<Data caption="C" address="0x0600" length="16">0102</Data>)"}},
        {"missing key",
         {kData, R"(<Data caption="C" address="0x0700" length="8"></Data>)"},
         {R"(<Data caption="C" address="0x0600" length="16">01</Data>)"}},
        {"repeated key: the first line counts",
         {kData, kData},
         {R"(<Data address="0x0600">AA</Data>)", R"(<Data address="0x0600">BB</Data>)"}},
        {"repeated key in the template, later lines",
         {kData, "<Group caption=\"G\">", kData},
         {"<x>", R"(<Data address="0x0600">CC</Data> tail)"}},
        {"lines without a start tag hold no key",
         {kData},
         {"0x0600 no tag here", "", R"(<Data address="0x0600">DD</Data>)"}},
        {"a key behind the first > is not found",
         {kData},
         {R"(<Data address="0x0601">0600</Data>)", R"(<Data>0x0600</Data>)"}},
        {"keys differing only in case",
         {R"(<Data caption="C" address="0x06A0" length="16"></Data>)",
          R"(<Data caption="C" address="0x06b0" length="16"></Data>)"},
         {R"(<Data address="0x06a0">11</Data>)", R"(<Data address="0x06B0">22</Data>)",
          R"(<Data address="0x06A0">33</Data>)", R"(<Data address="0x06b0">44</Data>)"}},
        {"the key anywhere in the start tag",
         {kData},
         {R"(<Data caption="0600" address="0x0999">EE</Data>)"}},
        {"short keys and lines without >",
         {"address=\"0x06", "address", "xx address=\"0x0", "address=\"0x0600\" no tag"},
         {"<a 06>1", "<b 0>2", "<c 0600>3"}},
        {"template lines without address stay", {"<MachineData>", "", "</MachineData>"}, {}},
        {"empty file", {kData}, {}},
    };
}

} // namespace

TEST(LinearPaths, MergeGivesTheLinesOfTheReadAgainProcedure) {
    for (const MergeCase& c : MergeCases())
        EXPECT_EQ(MergeTemplateLines(c.tmpl, c.file), LiteralMerge(c.tmpl, c.file)) << c.name;
    // Generated: keys from a small alphabet, so that keys repeat, differ in
    // case, stand in captions and values, and lines lack tags.
    std::mt19937 rng(7);
    const QByteArrayList pieces = {"0600",         "06a0", "06A0", "0x", "\"", ">",  "<D ",
                                   "address=\"0x", " ",    "A",    "0",  "6",  "/>", "</Data>"};
    auto line = [&] {
        QByteArray l;
        for (int n = int(rng() % 8); n >= 0; --n)
            l += pieces[int(rng() % pieces.size())];
        return l;
    };
    for (int round = 0; round < 300; ++round) {
        QByteArrayList tmpl, file;
        for (int n = int(rng() % 12); n > 0; --n)
            tmpl << line();
        for (int n = int(rng() % 12); n > 0; --n)
            file << line();
        ASSERT_EQ(MergeTemplateLines(tmpl, file), LiteralMerge(tmpl, file)) << round;
    }
}

TEST(LinearPaths, FileReadInPiecesGivesTheLinesOfTheWholeText) {
    // The file is read a megabyte at a time: lines and line ends that cross
    // the pieces' borders, a line longer than a piece, texts without a last
    // line end.
    const qsizetype piece = qsizetype(1) << 20;
    const QByteArray fill(piece - 1, 'x');
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"empty", QByteArray()},
        {"one line end", "\n"},
        {"a lone CR", "\r"},
        {"no last line end", "a\r\nb\nc"},
        {"CR LF and LF, empty lines", "a\r\n\r\n\nb\r\r\n"},
        {"CR at the piece's end, LF behind it", fill + "\r\nnext\r\n"},
        {"LF at the piece's end", fill + "\nnext"},
        {"a line longer than two pieces", "a\n" + QByteArray(2 * piece + 5, 'y') + "\r\nz"},
        {"many pieces of short lines", QByteArray("<D a=\"1\">2</D>\r\n").repeated(300000)},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("in.xml"));
    for (const auto& [name, text] : cases) {
        WriteAll(path, text);
        QByteArrayList read;
        ReadFileLines(path, [&](QByteArrayView line) { read << line.toByteArray(); });
        EXPECT_EQ(read, SplitTextLines(text)) << name;
    }
    EXPECT_THROW(ReadFileLines(dir.filePath(QStringLiteral("none.xml")), [](QByteArrayView) {}),
                 EFileError);
}

TEST(LinearPaths, MergeFedLineByLineGivesTheLinesOfTheReadAgainProcedure) {
    for (const MergeCase& c : MergeCases()) {
        TTemplateMerge merge(c.tmpl);
        for (const QByteArray& line : c.file)
            merge.AddFileLine(line);
        EXPECT_EQ(merge.Lines(), LiteralMerge(c.tmpl, c.file)) << c.name;
    }
}

TEST(LinearPaths, EmptyGroupRemovalGivesTheLinesOfTheInPlaceProcedure) {
    // G opens a group, E closes one, D is any other line.
    auto lines = [](const char* code) {
        QByteArrayList l;
        for (const char* c = code; *c; ++c)
            l << (*c == 'G'   ? QByteArray("  <Group caption=\"g\">")
                  : *c == 'E' ? QByteArray("  </Group>")
                              : QByteArray("<Data caption=\"d\" address=\"0x0600\">") + *c);
        return l;
    };
    for (const char* code : {"", "G", "GE", "GGEE", "GGGGEEEE", "GGGGGEEEEE", "GEGEGE", "GEGED",
                             "DGEGEEGE", "GDEGE", "EGGE", "GEEGGEGE", "GGEGEGEE"}) {
        QByteArrayList fast = lines(code);
        RemoveEmptyGroups(fast);
        EXPECT_EQ(fast, LiteralRemoveEmptyGroups(lines(code))) << code;
    }
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        QByteArray code;
        for (int n = int(rng() % 40); n > 0; --n)
            code += "GGED"[rng() % 4];
        QByteArrayList fast = lines(code.constData());
        RemoveEmptyGroups(fast);
        ASSERT_EQ(fast, LiteralRemoveEmptyGroups(lines(code.constData()))) << code.constData();
    }
}

TEST(LinearPaths, TemplateCheckOfTheTextAgreesWithTheCheckOfItsLines) {
    const QByteArray marker = "<!-- format=\"QV24/QV36\" -->";
    for (const QByteArray& text :
         QByteArrayList{"", marker, marker + "\r\n" + kData + "\r\n", kData + "\r\n",
                        marker + "\n<Data caption=\"a\"\naddress=\"0x0600\"></Data>\n",
                        marker + "\n<Data caption=\"a\">address=\"0x0600\"\r\n",
                        marker + "\r\nData caption\r\naddress=\"0x\r\n" + kData,
                        "<Data caption=\"a\" address=\"0x0600\"> format=\"QV24/QV36\""}) {
        QString fromLines, fromText;
        try {
            CheckTemplateLines(SplitTextLines(text), QStringLiteral("t.xml"));
        } catch (const EFileError& e) {
            fromLines = QString::fromUtf8(e.what());
        }
        try {
            CheckTemplateText(text, QStringLiteral("t.xml"));
        } catch (const EFileError& e) {
            fromText = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(fromText, fromLines) << text.constData();
    }
}

class LinearChooser : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Write(const QString& name, const QByteArray& text) {
        WriteAll(dir.filePath(name), text);
        return dir.filePath(name);
    }
    QTemporaryDir dir;
    TParsFrm frm;
};

TEST_F(LinearChooser, AddressLookupGivesTheNodeOfTheWalk) {
    frm.LoadXmlFile(Write(QStringLiteral("t.xml"), R"(<MachineData>
<Group caption="One">
<Data caption="A" address="0x0600" length="16">01</Data>
<Data caption="B" address="0x0610" length="16"></Data>
<Data caption="A again" address="0x0600" length="16">02</Data>
<Spare/>
<Data length="1" caption="No address"></Data>
</Group>
<Group caption="Two"><Data caption="C" address="0x0610" length="16">03</Data></Group>
</MachineData>
)"));
    // The procedure: the nodes in tree order, the first whose item's
    // address parameter equals the text.
    auto walk = [&](const QByteArray& text) {
        for (int i = 0; i < frm.NodeCount(); ++i)
            if (frm.GetItemParam(TParsFrm::NodeItem(frm.Node(i)), "address") == text) return i;
        return int(TParsFrm::NoNode);
    };
    for (const QByteArray& text :
         QByteArrayList{"0x0600", "0x0610", "0x0620", "0x06", "", "All data", "caption=One",
                        "caption=No address", "0X0600"})
        EXPECT_EQ(frm.FindNodeByAddress(text), walk(text)) << text.constData();
    EXPECT_EQ(frm.ItemByAddress("0x0610")->Params().first(), "caption=B");
}

// More nodes than a 16-bit index with 60000 for "none" can tell apart: the
// data items behind them are served like any other.
TEST_F(LinearChooser, ItemsBeyondSixtyThousandNodesAreServed) {
    QByteArray text = "<!-- format=\"QV24/QV36\" -->\r\n<MachineData>\r\n";
    for (int i = 0; i < 60010; ++i)
        text += "<Spare/>\r\n";
    text += "<Group caption=\"Late\">\r\n" + kData + "\r\n</Group>\r\n</MachineData>\r\n";
    Write(QStringLiteral("template.xml"), text); // File Save's skeleton, in the working folder
    QByteArray filled = text;
    filled.replace("></Data>", ">00112233445566778899AABBCCDDEEFF</Data>");
    frm.LoadXmlFile(Write(QStringLiteral("temporary.xml"), filled));
    ASSERT_EQ(frm.NodeCount(), 60013);
    const int node = frm.FindNodeByAddress(QByteArray("0x0600"));
    ASSERT_EQ(node, 60012);
    EXPECT_EQ(TParsFrm::NodeState(frm.Node(node)), TParsFrm::StateChosen);
    EXPECT_EQ(frm.ItemByAddress("0x0600")->Text(), "00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(frm.FindNodeByAddress(QByteArray("0x0610")), TParsFrm::NoNode);

    // File Save writes the line of the late item.
    frm.Button1Click();
    const QString oldDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    frm.SaveSelectedSections(dir.filePath(QStringLiteral("out.xml")));
    QDir::setCurrent(oldDir);
    EXPECT_TRUE(
        ReadAll(dir.filePath(QStringLiteral("out.xml")))
            .contains(R"(address="0x0600" length="16">00112233445566778899AABBCCDDEEFF</Data>)"));
    // The hidden list holds the filled template's lines, in order.
    const QListWidget* list = frm.ListBox1;
    ASSERT_EQ(list->count(), 2 + 60010 + 4);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("<!-- format=\"QV24/QV36\" -->"));
    for (int i = 2; i < 2 + 60010; ++i)
        ASSERT_EQ(list->item(i)->text(), QStringLiteral("<Spare/>")) << i;
    EXPECT_EQ(list->item(60012)->text(), QStringLiteral("<Group caption=\"Late\">"));
    EXPECT_EQ(list->item(60013)->text(),
              QString::fromLatin1(kData).replace(
                  QStringLiteral("></Data>"),
                  QStringLiteral(">00112233445566778899AABBCCDDEEFF</Data>")));
    EXPECT_EQ(list->item(60015)->text(), QStringLiteral("</MachineData>"));
}

// A load that takes long runs the busy indication: the picture plays, and
// the event loop runs during the load, so the window is repainted.
class LinearBusy : public ::testing::Test, protected TProgramFolder {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Begin()); }
    void TearDown() override {
        SetFileWorkStepMsForTests(-1);
        End();
    }
    // A template of Groups groups of 16 data lines, with Value in each.
    QString BigFile(const QString& name, int groups, const QByteArray& value = QByteArray()) {
        QByteArray text = "<!-- format=\"QV24/QV36\" -->\r\n<MachineData>\r\n";
        QByteArray line = kData;
        line.replace("></Data>", ">" + value + "</Data>");
        for (int g = 0; g < groups; ++g) {
            text += "<Group caption=\"Group\">\r\n";
            for (int i = 0; i < 16; ++i)
                text += line + "\r\n";
            text += "</Group>\r\n";
        }
        text += "</MachineData>\r\n";
        Write(name, text);
        return dir.filePath(name);
    }
};

// What the event loop saw while it ran inside long work: on each of its
// passes (a zero timer), whether the busy picture played and what Probe
// says of the work's progress.
class LoopWatch {
public:
    explicit LoopWatch(std::function<bool()> Probe) : m_probe(std::move(Probe)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            ++Passes;
            if (m_probe() && MainFrm->Image1Movie->state() == QMovie::Running) ++BusyMidway;
        });
        m_timer.start(0);
    }
    int Passes = 0;
    int BusyMidway = 0; // passes in the middle of the work with the picture playing

private:
    std::function<bool()> m_probe;
    QTimer m_timer;
};

TEST_F(LinearBusy, LongTemplateLoadPlaysTheBusyPicture) {
    QByteArray text = "<!-- format=\"QV24/QV36\" -->\r\n<MachineData>\r\n";
    for (int g = 0; g < 2000; ++g) {
        text += "<Group caption=\"Group\">\r\n";
        for (int i = 0; i < 16; ++i)
            text += kData + "\r\n";
        text += "</Group>\r\n";
    }
    text += "</MachineData>\r\n";
    Write(QStringLiteral("big.xml"), text);
    MainFrm->show();
    QApplication::processEvents();
    LetBusyIndicationEnd(); // the start-up's run of exchanges is over
    ASSERT_NE(MainFrm->Image1Movie->state(), QMovie::Running);
    bool loading = true, played = false, looped = false;
    QObject::connect(MainFrm->Image1Movie, &QMovie::stateChanged, [&](QMovie::MovieState s) {
        if (s == QMovie::Running && loading) played = true;
    });
    QTimer::singleShot(0, [&] { looped = loading; });
    ParsFrm->LoadTemplate(dir.filePath(QStringLiteral("big.xml")));
    loading = false;
    EXPECT_TRUE(played);
    EXPECT_TRUE(looped);
    LetBusyIndicationEnd(); // the event loop, as the program returns to it
    EXPECT_NE(MainFrm->Image1Movie->state(), QMovie::Running);
    EXPECT_EQ(ParsFrm->NodeCount(), 1 + 2000 * 17);
}

// The new tree goes into the chooser's view in pieces, and the event loop
// runs between them with the busy picture playing: seen in the middle of
// the insertion (the root's node shown with only some of its children) or
// of the expansion (all there, the root not yet open).
TEST_F(LinearBusy, TreeInsertionRunsTheBusyIndication) {
    const QString big = BigFile(QStringLiteral("big.xml"), 2000);
    MainFrm->show();
    MainFrm->FormActivate(); // the start-up sequence, done before the load
    LetBusyIndicationEnd();  // its run of exchanges is over
    // The hook at every 256th step: the check does not hang on the speed of
    // the machine.
    SetFileWorkStepMsForTests(0);
    const TXMLItem* oldRoot = ParsFrm->ECXMLParser1.GetXMLItem();
    LoopWatch watch([&] {
        const TXMLItem* root = ParsFrm->ECXMLParser1.GetXMLItem();
        QTreeWidgetItem* top = ParsFrm->TreeView1->topLevelItem(0);
        if (root == oldRoot || !top || TParsFrm::NodeItem(top) != root) return false;
        return top->childCount() < root->Count() || !top->isExpanded();
    });
    ParsFrm->LoadTemplate(big);
    EXPECT_GT(watch.BusyMidway, 0) << watch.Passes << " passes of the event loop in the load";
    LetBusyIndicationEnd(); // the event loop, as the program returns to it
    EXPECT_NE(MainFrm->Image1Movie->state(), QMovie::Running);
    // The tree as one insertion gave it: every node, the groups open.
    ASSERT_EQ(ParsFrm->NodeCount(), 1 + 2000 * 17);
    QTreeWidgetItem* top = ParsFrm->TreeView1->topLevelItem(0);
    ASSERT_EQ(ParsFrm->TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(top, ParsFrm->Node(0));
    EXPECT_EQ(top->childCount(), 2000);
    EXPECT_TRUE(top->isExpanded());
    for (int i = 0; i + 1 < ParsFrm->NodeCount(); i += 17) {
        QTreeWidgetItem* group = ParsFrm->Node(i + 1);
        ASSERT_EQ(group->parent(), top);
        EXPECT_EQ(top->indexOfChild(group), i / 17);
        EXPECT_TRUE(group->isExpanded());
        ASSERT_EQ(group->childCount(), 16);
        for (int k = 0; k < 16; ++k)
            ASSERT_EQ(group->child(k), ParsFrm->Node(i + 2 + k));
    }
}

// The OK button's pass over every node of a large tree runs the busy
// indication: the event loop runs in the middle of the pass (some unchosen
// nodes already emptied, others not yet) with the picture playing; what OK
// keeps and empties is the same as ever.
TEST_F(LinearBusy, OkPassOverEveryNodeRunsTheBusyIndication) {
    MainFrm->show();
    MainFrm->FormActivate(); // the start-up sequence, done before the load
    ParsFrm->LoadXmlFile(BigFile(QStringLiteral("filled.xml"), 2000, "0102"));
    ASSERT_EQ(ParsFrm->NodeCount(), 1 + 2000 * 17);
    // Everything unchosen but the first group.
    ParsFrm->ToggleNodeState(ParsFrm->Node(0), TParsFrm::StateUnchosen, TParsFrm::StateChosen);
    ParsFrm->ToggleNodeState(ParsFrm->Node(1), TParsFrm::StateUnchosen, TParsFrm::StateChosen);
    QTreeWidgetItem* firstOff = ParsFrm->Node(18);
    QTreeWidgetItem* lastOff = ParsFrm->Node(ParsFrm->NodeCount() - 1);
    ASSERT_EQ(TParsFrm::NodeState(firstOff), TParsFrm::StateUnchosen);
    ASSERT_EQ(TParsFrm::NodeState(lastOff), TParsFrm::StateUnchosen);
    LetBusyIndicationEnd(); // the start-up and the load are over
    ASSERT_NE(MainFrm->Image1Movie->state(), QMovie::Running);
    SetFileWorkStepMsForTests(0);
    std::unique_ptr<LoopWatch> watch;
    bool clicked = false;
    QTimer::singleShot(0, [&] {
        watch = std::make_unique<LoopWatch>([&] {
            return ParsFrm->isVisible() &&
                   TParsFrm::NodeState(firstOff) == TParsFrm::StateUnavailable &&
                   TParsFrm::NodeState(lastOff) == TParsFrm::StateUnchosen;
        });
        clicked = true;
        Click(ParsFrm->Button1);
    });
    // Should the click not close the window, Cancel ends the wait.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] { ParsFrm->reject(); });
    guard.start(120000);
    ParsFrm->setWindowTitle(QStringLiteral("Select sections for loading"));
    EXPECT_EQ(ParsFrm->exec(), QDialog::Accepted) << "the click on OK did not close the chooser";
    ASSERT_TRUE(clicked);
    EXPECT_GT(watch->BusyMidway, 0) << watch->Passes << " passes of the event loop in the pass";
    LetBusyIndicationEnd(); // the event loop, as the program returns to it
    EXPECT_NE(MainFrm->Image1Movie->state(), QMovie::Running);
    for (int i = 0; i < ParsFrm->NodeCount(); ++i) {
        const TXMLItem* item = TParsFrm::NodeItem(ParsFrm->Node(i));
        const bool kept = i >= 1 && i < 18; // the first group and its items
        ASSERT_EQ(TParsFrm::NodeState(ParsFrm->Node(i)),
                  kept ? TParsFrm::StateChosen : TParsFrm::StateUnavailable)
            << i;
        if (!kept) {
            ASSERT_EQ(item->Text(), QByteArray()) << i;
        } else if (i >= 2) {
            ASSERT_EQ(item->Text(), QByteArray("0102")) << i;
        }
    }
}
