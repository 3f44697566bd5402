// The section chooser with template.xml: node states, clicks, OK, and the
// files written by SaveSelectedSections.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <set>
#include <sys/resource.h>
#include <vector>

#include "exchange/ParsFrm.h"
#include "exchange/TemplateFill.core.h"
#include "platform/Errors.core.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

namespace {

// QV_SOURCE_DIR comes from the build; the template is read from the source tree, not from the test
// folder.
const QString TemplatePath = QStringLiteral(QV_SOURCE_DIR "/data/template.xml");

// The template with values filled into the data lines whose address passes.
QByteArray FilledTemplate(const std::function<bool(int)>& take) {
    // Each data line that matches and passes take gets length bytes written as hex pairs counting
    // up from 10. For example, length 16 gives "101112…1F".
    QByteArray out;
    // Captures the four upper-case hex digits of the address and the decimal length; being static,
    // it is compiled once.
    static const QRegularExpression re(
        QStringLiteral("address=\"0x([0-9A-F]{4})\" length=\"(\\d+)\">"));
    for (const QByteArray& line : ReadTextFileLines(TemplatePath)) {
        const auto m = re.match(QString::fromLatin1(line));
        QByteArray l = line;
        if (m.hasMatch() && take(m.captured(1).toInt(nullptr, 16))) {
            const int size = m.captured(2).toInt();
            QByteArray value;
            for (int i = 0; i < size; ++i)
                value += QByteArray::number(0x10 + i, 16).toUpper();
            // Only empty elements, ending in "></Data>", receive a value.
            l.replace("></Data>", ">" + value + "</Data>");
        }
        // Every line is given a CRLF again, since the tests demand that every LF is preceded by a
        // CR.
        out += l + "\r\n";
    }
    return out;
}

// Returns false if xmllint cannot start, runs past 20 seconds, crashes or reports an error.
bool XmlLintAccepts(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString Caption(QTreeWidgetItem* node) {
    return node ? node->text(0) : QString();
}

// Returns the first node in Nodes() order with that caption, or null.
QTreeWidgetItem* NodeByCaption(TParsFrm& f, const QString& caption) {
    for (QTreeWidgetItem* n : f.Nodes())
        if (n->text(0) == caption) return n;
    return nullptr;
}

// The press and release go to the viewport in its own coordinates, where the tree view receives
// its mouse input.
void Click(TParsFrm& f, const QPoint& pos) {
    QWidget* vp = f.TreeView1->viewport();
    const QPointF global = vp->mapToGlobal(QPointF(pos));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), global, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    QApplication::sendEvent(vp, &release);
}

class Chooser : public ::testing::Test {
protected:
    // Each test runs in its own temporary folder made current, holding a copy of template.xml.
    // Later writes to that copy change what LoadTemplate and SaveSelectedSections see.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // TearDown restores the old folder, so later tests do not run inside a deleted one.
        oldCwd = QDir::currentPath();
        QDir::setCurrent(dir.path());
        ASSERT_TRUE(QFile::copy(TemplatePath, dir.filePath("template.xml")));
        frm.resize(290, 427);
        // Showing the form lays out the tree, so item rectangles and click positions are real.
        frm.show(); // offscreen
    }
    void TearDown() override {
        frm.hide();
        QDir::setCurrent(oldCwd);
    }
    // Every call overwrites the same in.xml.
    QString Fixture(const QByteArray& data) {
        const QString file = dir.filePath("in.xml");
        WriteAll(file, data);
        return file;
    }
    QTemporaryDir dir;
    QString oldCwd;
    TParsFrm frm;
};

// The 16 channels of 16 bytes from 0x0600 fill 0x0600..0x06FF.
bool IsChannel(int a) {
    return a >= 0x0600 && a < 0x0700;
}

// A node of the tree a generated file describes: its caption, whether its
// line holds a value, its children.
struct TExpectedNode {
    QString caption;
    bool value = false;
    std::vector<TExpectedNode> children;
};

// A file whose tree the view gets in many pieces: a group with more
// children than one piece holds, and a group whose children are interrupted
// by subgroups, so that pieces start inside its children, one of them cut by
// the piece size too. Some lines hold values. `expected` gets its tree.
QByteArray PiecesFixture(TExpectedNode& expected) {
    expected = {QStringLiteral("All data"), false, {}};
    QByteArray xml = "<MachineData>\r\n";
    auto data = [&](TExpectedNode& parent, const QString& caption, bool value) {
        parent.children.push_back({caption, value, {}});
        // Every line shares the address 0x0600 and length 1, so only the captions tell them apart.
        xml += "<Data caption=\"" + caption.toLatin1() + "\" address=\"0x0600\" length=\"1\">" +
               (value ? "01" : "") + "</Data>\r\n";
    };
    // body only appends to the new node's own children, so the reference from back() stays valid
    // while it runs.
    auto group = [&](TExpectedNode& parent, const QString& caption, auto&& body) {
        parent.children.push_back({caption, false, {}});
        xml += "<Group caption=\"" + caption.toLatin1() + "\">\r\n";
        body(parent.children.back());
        xml += "</Group>\r\n";
    };
    group(expected, QStringLiteral("Wide"), [&](TExpectedNode& wide) {
        for (int i = 0; i < 600; ++i)
            data(wide, QStringLiteral("w%1").arg(i), i % 7 == 3);
    });
    group(expected, QStringLiteral("Outer"), [&](TExpectedNode& outer) {
        for (int i = 0; i < 700; ++i) {
            const QString caption = QStringLiteral("o%1").arg(i);
            if (i == 100 || i == 400 || i == 401) {
                group(outer, caption, [&](TExpectedNode& inner) {
                    for (int k = 0; k < 3; ++k)
                        data(inner, caption + QStringLiteral(".%1").arg(k), i == 400 && k == 1);
                });
            } else {
                data(outer, caption, i % 50 == 20);
            }
        }
    });
    // A group with no children, which must stay closed.
    group(expected, QStringLiteral("Empty"), [](TExpectedNode&) {});
    data(expected, QStringLiteral("last"), true);
    xml += "</MachineData>\r\n";
    return xml;
}

// The state the chooser gives a node after a load: chosen for the root, a
// line with a value, and its parent and grandparent; not available else.
void ExpectedStates(const TExpectedNode& node, std::vector<int>& states, int parentAt = -1,
                    int grandAt = -1) {
    // Numbers the nodes in preorder, matching the Nodes() order. A value makes its own node, its
    // parent and its grandparent chosen, but nothing higher. For example, o400.1 raises o400 and
    // Outer.
    const int at = int(states.size());
    states.push_back(at == 0 ? TParsFrm::StateChosen : TParsFrm::StateUnavailable);
    if (node.value) {
        states[size_t(at)] = TParsFrm::StateChosen;
        if (parentAt >= 0) states[size_t(parentAt)] = TParsFrm::StateChosen;
        if (grandAt >= 0) states[size_t(grandAt)] = TParsFrm::StateChosen;
    }
    for (const TExpectedNode& child : node.children)
        ExpectedStates(child, states, at, parentAt);
}

// Walks the view's tree and the expected one side by side, in tree order,
// and says where they first part (empty when they do not).
QString TreeDifference(const QTreeWidgetItem* node, const TExpectedNode& expected,
                       const std::vector<int>& states, int& at, const QString& path) {
    // Returns the slash path of the first mismatch in caption, state or child count.
    const QString here = path + QLatin1Char('/') + expected.caption;
    if (!node) return here + QStringLiteral(": no node");
    if (node->text(0) != expected.caption)
        return here + QStringLiteral(": the node shows \"%1\"").arg(node->text(0));
    if (TParsFrm::NodeState(node) != states[size_t(at)])
        return here + QStringLiteral(": state %1, expected %2")
                          .arg(TParsFrm::NodeState(node))
                          .arg(states[size_t(at)]);
    // at counts this node before its children, so it stays in step with the preorder numbering of
    // ExpectedStates.
    ++at;
    if (node->childCount() != int(expected.children.size()))
        return here + QStringLiteral(": %1 children, expected %2")
                          .arg(node->childCount())
                          .arg(expected.children.size());
    for (int i = 0; i < node->childCount(); ++i) {
        const QString d =
            TreeDifference(node->child(i), expected.children[size_t(i)], states, at, here);
        if (!d.isEmpty()) return d;
    }
    return QString();
}

} // namespace

// Every address may appear only once. The expected map gives each start address its length:
// channels of 16 bytes, blocks of 8 and 3 bytes, and single bytes.
TEST(TemplateXml, HoldsEveryItemOnceWithItsSize) {
    std::map<int, int> expected;
    for (int n = 0; n < 16; ++n)
        expected[0x0600 + 16 * n] = 16;
    for (int k = 0; k < 8; ++k)
        expected[0x0700 + 8 * k] = 8;
    for (int k = 0; k < 18; ++k)
        expected[0x07A0 + k] = 1;
    expected[0x07B2] = 8;
    for (int k = 0; k < 20; ++k)
        expected[0x07EA + k] = 1;
    for (int k = 0; k < 20; ++k)
        expected[0x0800 + 3 * k] = 3;
    expected[0x0744] = 3;
    for (int a : {0x0747, 0x0748, 0x0749, 0x074A, 0x0774, 0x0775, 0x0776, 0x0777, 0x079F})
        expected[a] = 1;
    for (int a = 0x0750; a <= 0x0762; ++a)
        expected[a] = 1;
    for (int a = 0x0764; a <= 0x076B; ++a)
        expected[a] = 1;
    expected[0x076C] = 4;

    const QByteArray bytes = ReadAll(TemplatePath);
    EXPECT_TRUE(bytes.contains("format=\"QV24/QV36\""));
    // Every LF must be part of a CRLF.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    std::map<int, int> found;
    QStringList addresses;
    // A template data line must be exactly an empty element with its caption, address and length
    // in this order.
    static const QRegularExpression data(QStringLiteral(
        "^\\s*<Data caption=\"([^\"]*)\" address=\"0x([0-9A-F]{4})\" length=\"(\\d+)\"></Data>$"));
    QStringList captions;
    for (const QByteArray& line : ReadTextFileLines(TemplatePath)) {
        const QString l = QString::fromLatin1(line);
        if (l.contains(QLatin1String("Data caption"))) {
            const auto m = data.match(l);
            ASSERT_TRUE(m.hasMatch()) << line.constData();
            const int a = m.captured(2).toInt(nullptr, 16);
            EXPECT_EQ(found.count(a), 0u) << line.constData();
            found[a] = m.captured(3).toInt();
            addresses << m.captured(2);
            captions << m.captured(1);
        } else if (l.contains(QLatin1String("<Group caption"))) {
            // Takes the text between the first two quotes.
            captions << l.section(QLatin1Char('"'), 1, 1);
        }
    }
    EXPECT_EQ(found, expected);
    for (const QString& c : captions) {
        // Captions must not contain attribute names, hex prefixes, '>' or any address.
        // GetItemParam takes the first parameter line containing the name, so a caption holding
        // "address" would answer a lookup for it.
        for (const char* banned : {"address", "length", "0x0", ">"})
            EXPECT_FALSE(c.contains(QLatin1String(banned))) << c.toStdString();
        for (const QString& a : addresses)
            EXPECT_FALSE(c.toUpper().contains(a)) << c.toStdString();
    }
    EXPECT_TRUE(XmlLintAccepts(TemplatePath));
}

TEST_F(Chooser, TemplateLoadsAsATreeOfSections) {
    // A template without values leaves every node but the root unavailable (3), while the root is
    // chosen (2) and current.
    frm.LoadXmlFile(TemplatePath);
    ASSERT_GT(frm.NodeCount(), 121);
    EXPECT_EQ(Caption(frm.Node(0)), "All data");
    EXPECT_EQ(frm.TreeView1->currentItem(), frm.Node(0));
    EXPECT_EQ(TParsFrm::NodeState(frm.Node(0)), 2);
    for (int i = 1; i < frm.NodeCount(); ++i)
        EXPECT_EQ(TParsFrm::NodeState(frm.Node(i)), 3) << i;
    // FindNodeByAddress takes QByteArray or QString and matches the address text exactly. A
    // lower-case spelling, or an address inside a channel but not its start, gives NoNode.
    const int ch1 = frm.FindNodeByAddress(QByteArray("0x0600"));
    ASSERT_NE(ch1, TParsFrm::NoNode);
    EXPECT_EQ(Caption(frm.Node(ch1)), "Channel 1");
    EXPECT_EQ(Caption(frm.Node(ch1)->parent()), "Coin channels");
    EXPECT_EQ(frm.FindNodeByAddress(QStringLiteral("0x0839")),
              frm.FindNodeByAddress(QByteArray("0x0839")));
    EXPECT_EQ(frm.FindNodeByAddress(QByteArray("0x06a0")), TParsFrm::NoNode);
    EXPECT_EQ(frm.FindNodeByAddress(QByteArray("0x0601")), TParsFrm::NoNode);
    // Params() holds "name=value" strings, with the length third.
    EXPECT_EQ(frm.ItemByAddress("0x07B2")->Params().value(2), "length=8");
}

// The tree is given to the view in pieces; the view's tree is the file's,
// node by node: the same children under the same parents, in order, with
// their captions and states, also where a parent has more children than a
// piece holds and where a piece starts inside a parent's children.
TEST_F(Chooser, TreeGivenInPiecesIsTheFilesTree) {
    TExpectedNode expected;
    // The fixture is written first; LoadXmlFile reads it from in.xml.
    frm.LoadXmlFile(Fixture(PiecesFixture(expected)));
    std::vector<int> states;
    ExpectedStates(expected, states);
    ASSERT_EQ(frm.TreeView1->topLevelItemCount(), 1);
    int at = 0;
    EXPECT_EQ(TreeDifference(frm.TreeView1->topLevelItem(0), expected, states, at, QString())
                  .toStdString(),
              "");
    // No node may appear beyond the expected preorder count.
    EXPECT_EQ(frm.NodeCount(), int(states.size()));
}

// Only nodes with children are opened: every parent is, no leaf is (the
// empty group among them).
TEST_F(Chooser, OnlyNodesWithChildrenAreOpened) {
    TExpectedNode expected;
    frm.LoadXmlFile(Fixture(PiecesFixture(expected)));
    // 1 root + 601 for Wide + 710 for Outer + 1 + 1 = 1314 nodes.
    ASSERT_GT(frm.NodeCount(), 1300);
    QStringList wrong;
    for (QTreeWidgetItem* node : frm.Nodes())
        if (node->isExpanded() != (node->childCount() > 0))
            wrong << node->text(0) + (node->isExpanded() ? QStringLiteral(" (open)")
                                                         : QStringLiteral(" (closed)"));
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " nodes, the first: "
                                 << wrong.mid(0, 8).join(QStringLiteral(", ")).toStdString();
}

// The root gets the caption "All data", and an element without a caption gives an empty value. A
// lookup takes the first parameter line containing the name and returns what follows the "=".
TEST_F(Chooser, GetItemParam) {
    frm.LoadXmlFile(Fixture(
        "<MachineData><Group caption=\"G\"><Data caption=\"x address y\" address=\"0x0600\"/>"
        "<Data a=\"1\" b=\"2\"/></Group><Other/></MachineData>"));
    TXMLItem* root = frm.ECXMLParser1.GetXMLItem();
    TXMLItem* group = root->GetItem(0);
    EXPECT_EQ(frm.GetItemParam(root, "caption"), "All data");
    EXPECT_EQ(frm.GetItemParam(root->GetItem(1), "caption"), "");
    EXPECT_EQ(frm.GetItemParam(group, "caption"), "G");
    EXPECT_EQ(frm.GetItemParam(group, "address"), "caption=G"); // the last line as it stands
    EXPECT_EQ(frm.GetItemParam(group->GetItem(0), "address"),
              "x address y"); // first line containing it
    EXPECT_EQ(frm.GetItemParam(group->GetItem(1), "b"), "2");
}

// The channel nodes and their group, "Coin channels", are chosen; every other node is unavailable.
// A channel's grandparent is the root, which is chosen in any case.
TEST_F(Chooser, OnlyChannelItemsWithValues) {
    frm.LoadXmlFile(Fixture(FilledTemplate(IsChannel)));
    EXPECT_EQ(TParsFrm::NodeState(frm.Node(0)), 2);
    for (int i = 1; i < frm.NodeCount(); ++i) {
        QTreeWidgetItem* node = frm.Node(i);
        const QByteArray address = frm.GetItemParam(TParsFrm::NodeItem(node), "address");
        const bool channel = address.startsWith("0x06") || node->text(0) == "Coin channels";
        EXPECT_EQ(TParsFrm::NodeState(node), channel ? 2 : 3) << node->text(0).toStdString();
    }
}

// d, at depth four, raises C and B but not A, keeping the two-level rule of ExpectedStates.
TEST_F(Chooser, DataThreeLevelsDownDoesNotRaiseTheGroup) {
    frm.LoadXmlFile(
        Fixture("<MachineData><Group caption=\"A\"><Group caption=\"B\"><Group caption=\"C\">"
                "<Data caption=\"d\" address=\"0x0600\" length=\"1\">01</Data>"
                "</Group></Group></Group></MachineData>"));
    ASSERT_EQ(frm.NodeCount(), 5);
    EXPECT_EQ(TParsFrm::NodeState(frm.Node(1)), 3); // A
    EXPECT_EQ(TParsFrm::NodeState(frm.Node(2)), 2); // B
    EXPECT_EQ(TParsFrm::NodeState(frm.Node(3)), 2); // C
    EXPECT_EQ(TParsFrm::NodeState(frm.Node(4)), 2); // d
}

TEST_F(Chooser, ClicksToggleOnlyOnTheStatePicture) {
    frm.LoadXmlFile(Fixture(FilledTemplate(IsChannel)));
    // Lets pending layout and paint events run before rectangles are read.
    QApplication::processEvents();
    QTreeWidgetItem* channels = NodeByCaption(frm, "Coin channels");
    QTreeWidgetItem* configuration = NodeByCaption(frm, "Configuration");
    ASSERT_TRUE(channels && configuration);
    const QRect pic = frm.TreeView1->StatePictureRect(channels);
    ASSERT_FALSE(pic.isEmpty());
    const QRect cell = frm.TreeView1->visualItemRect(channels);

    // Four pixels inside the item's right edge lies on the caption, away from the state picture.
    Click(frm, QPoint(cell.right() - 4, cell.center().y())); // on the text
    EXPECT_EQ(TParsFrm::NodeState(channels), 2);
    Click(frm, frm.TreeView1->StatePictureRect(configuration).center()); // state 3
    EXPECT_EQ(TParsFrm::NodeState(configuration), 3);

    // Clicking the picture of a chosen group unchooses it and all its children but leaves the
    // root; a second click chooses them all again.
    Click(frm, pic.center());
    EXPECT_EQ(TParsFrm::NodeState(channels), 1);
    for (int i = 0; i < channels->childCount(); ++i)
        EXPECT_EQ(TParsFrm::NodeState(channels->child(i)), 1);
    EXPECT_EQ(TParsFrm::NodeState(frm.Node(0)), 2);
    Click(frm, pic.center());
    EXPECT_EQ(TParsFrm::NodeState(channels), 2);
    for (int i = 0; i < channels->childCount(); ++i)
        EXPECT_EQ(TParsFrm::NodeState(channels->child(i)), 2);
}

TEST_F(Chooser, ToggleWalk) {
    frm.LoadXmlFile(Fixture(
        "<MachineData><Group caption=\"G\"><Group caption=\"H\">"
        "<Data caption=\"a\" address=\"0x0600\" length=\"1\">01</Data>"
        "<Data caption=\"b\" address=\"0x0601\" length=\"1\"></Data></Group>"
        "<Data caption=\"c\" address=\"0x0602\" length=\"1\"></Data></Group></MachineData>"));
    // root G H a b c: 2 2 2 2 3 3
    std::vector<int> states;
    // A snapshot of all states in Nodes() order.
    auto all = [&] {
        states.clear();
        for (QTreeWidgetItem* n : frm.Nodes())
            states.push_back(TParsFrm::NodeState(n));
        return states;
    };
    EXPECT_EQ(all(), (std::vector<int>{2, 2, 2, 2, 3, 3}));
    // Toggling between states 1 and 2 gives the node's subtree the new state but skips unavailable
    // nodes, so b and c stay 3. A null node is ignored.
    frm.ToggleNodeState(frm.Node(1), 1, 2);
    EXPECT_EQ(all(), (std::vector<int>{2, 1, 1, 1, 3, 3}));
    frm.ToggleNodeState(frm.Node(4), 1, 2); // state 3: nothing
    EXPECT_EQ(all(), (std::vector<int>{2, 1, 1, 1, 3, 3}));
    frm.ToggleNodeState(nullptr, 1, 2);
    frm.ToggleNodeState(frm.Node(0), 1, 2);
    EXPECT_EQ(all(), (std::vector<int>{1, 1, 1, 1, 3, 3}));
}

// After the root is unchosen and OK pressed, every node becomes unavailable and every item loses
// its text.
TEST_F(Chooser, UncheckedRootAndOkEmptiesEverything) {
    frm.LoadXmlFile(Fixture(FilledTemplate([](int) { return true; })));
    frm.ToggleNodeState(frm.Node(0), 1, 2);
    frm.Button1->click();
    EXPECT_EQ(frm.result(), QDialog::Accepted);
    for (QTreeWidgetItem* n : frm.Nodes()) {
        EXPECT_EQ(TParsFrm::NodeState(n), 3);
        EXPECT_TRUE(TParsFrm::NodeItem(n)->Text().isEmpty());
    }
}

// Cancel keeps the values, 32 hex characters for channel 1, and also the toggled state.
TEST_F(Chooser, CancelChangesNothing) {
    frm.LoadXmlFile(Fixture(FilledTemplate(IsChannel)));
    frm.ToggleNodeState(NodeByCaption(frm, "Coin channels"), 1, 2);
    frm.Button2->click();
    EXPECT_EQ(frm.result(), QDialog::Rejected);
    EXPECT_EQ(frm.ItemByAddress("0x0600")->Text().size(), 32);
    EXPECT_EQ(TParsFrm::NodeState(NodeByCaption(frm, "Coin channels")), 1);
}

// 16 channels minus channel 2, plus the four single bytes from 0x07A0, make the 15 + 4 data lines
// expected.
TEST_F(Chooser, SaveSelectedSectionsWritesAWellFormedFile) {
    frm.LoadXmlFile(
        Fixture(FilledTemplate([](int a) { return IsChannel(a) || (a >= 0x07A0 && a < 0x07A4); })));
    // Unchoose channel 2 and OK: its line is left out.
    QTreeWidgetItem* ch2 = frm.Node(frm.FindNodeByAddress(QByteArray("0x0610")));
    frm.ToggleNodeState(ch2, 1, 2);
    frm.Button1->click();
    // The ".cfg" extension is replaced, so the output is saved.xml.
    frm.SaveSelectedSections(dir.filePath("saved.cfg"));
    const QString out = dir.filePath("saved.xml");
    const QByteArray bytes = ReadAll(out);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(XmlLintAccepts(out));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    EXPECT_TRUE(bytes.contains("format=\"QV24/QV36\""));
    EXPECT_EQ(bytes.count("<Data caption"), 15 + 4);
    EXPECT_FALSE(bytes.contains("address=\"0x0610\""));
    EXPECT_TRUE(bytes.contains("<Data caption=\"Channel 1\" address=\"0x0600\" length=\"16\">"
                               "101112131415161718191A1B1C1D1E1F</Data>\r\n"));
    EXPECT_TRUE(bytes.contains("<Group caption=\"Common parameters\">"));
    EXPECT_FALSE(bytes.contains("Inputs and outputs"));
    EXPECT_FALSE(bytes.contains("Statistics"));
    // Saving without extension adds ".xml".
    frm.SaveSelectedSections(dir.filePath("noext"));
    // Saving the same selection under another name gives the same bytes.
    EXPECT_EQ(ReadAll(dir.filePath("noext.xml")), bytes);
}

// The template here has a comment after the first data line's end tag, and a second line the
// loaded file lacks. The output keeps the template's other lines, fills in AB, and leaves out both
// the trailing comment and line b.
TEST_F(Chooser, SavedDataLineDropsTextBehindItsEndTag) {
    WriteAll(dir.filePath("template.xml"),
             "<?xml version=\"1.0\"?>\r\n<!-- format=\"QV24/QV36\" -->\r\n<MachineData>\r\n"
             "<Data caption=\"a\" address=\"0x0600\" length=\"1\"></Data><!-- more -->\r\n"
             "<Data caption=\"b\" address=\"0x0601\" length=\"1\"></Data>\r\n</MachineData>\r\n");
    frm.LoadXmlFile(
        Fixture("<MachineData><Data caption=\"a\" address=\"0x0600\" length=\"1\">AB</Data>"
                "</MachineData>"));
    frm.SaveSelectedSections(dir.filePath("o.xml"));
    EXPECT_EQ(
        ReadAll(dir.filePath("o.xml")),
        "<?xml version=\"1.0\"?>\r\n<!-- format=\"QV24/QV36\" -->\r\n<MachineData>\r\n"
        "<Data caption=\"a\" address=\"0x0600\" length=\"1\">AB</Data>\r\n</MachineData>\r\n");
}

// Once the template is gone, saving throws before touching the target: an existing file keeps its
// bytes and no new file appears.
TEST_F(Chooser, MissingTemplateTouchesNoOutput) {
    frm.LoadXmlFile(TemplatePath);
    ASSERT_TRUE(QFile::remove(dir.filePath("template.xml")));
    WriteAll(dir.filePath("keep.xml"), "old");
    EXPECT_THROW(frm.SaveSelectedSections(dir.filePath("keep.xml")), EFileError);
    EXPECT_EQ(ReadAll(dir.filePath("keep.xml")), "old");
    EXPECT_THROW(frm.SaveSelectedSections(dir.filePath("new.xml")), EFileError);
    EXPECT_FALSE(QFile::exists(dir.filePath("new.xml")));
}

TEST_F(Chooser, FailedSaveKeepsTheOldFile) {
    frm.LoadXmlFile(Fixture(FilledTemplate([](int) { return true; })));
    WriteAll(dir.filePath("keep.xml"), "old");
    {
        // The save has to fail partway; afterwards the old file must still hold "old". The limit
        // ends with this block.
        TFileSizeLimit limit(2048); // the disk fills up before the file is complete
        ASSERT_TRUE(limit.Active());
        EXPECT_THROW(frm.SaveSelectedSections(dir.filePath("keep.xml")), EFileError);
    }
    EXPECT_EQ(ReadAll(dir.filePath("keep.xml")), "old");
}

// A chosen name that becomes template.xml in the program's folder is refused.
TEST_F(Chooser, SaveNeverWritesOverTheTemplate) {
    frm.LoadXmlFile(Fixture(FilledTemplate([](int) { return true; })));
    const QByteArray templ = ReadAll(dir.filePath("template.xml"));
    // Each name ends at template.xml after the extension rule, whether it has no extension,
    // another one, or a "./" prefix. A different name such as template2 is saved normally.
    for (const char* name : {"template", "template.csd", "template.xml", "./template"}) {
        EXPECT_THROW(frm.SaveSelectedSections(dir.filePath(name)), EFileError) << name;
        EXPECT_EQ(ReadAll(dir.filePath("template.xml")), templ) << name;
    }
    frm.SaveSelectedSections(dir.filePath("template2"));
    EXPECT_TRUE(QFile::exists(dir.filePath("template2.xml")));
}

TEST_F(Chooser, MissingFileKeepsTheTree) {
    frm.LoadXmlFile(TemplatePath);
    const int count = frm.NodeCount();
    // A failed load keeps the earlier tree.
    EXPECT_THROW(frm.LoadXmlFile(dir.filePath("none.xml")), EFileError);
    EXPECT_EQ(frm.NodeCount(), count);
    EXPECT_EQ(Caption(frm.Node(1)), "Coin channels");
}

// Saves a screenshot for a look by eye and checks the size and object names. grab() measures in
// device pixels, hence the ratio.
TEST_F(Chooser, LooksLikeAChooser) {
    frm.setWindowTitle(QStringLiteral("Select sections for saving"));
    frm.LoadXmlFile(Fixture(FilledTemplate([](int a) { return a < 0x0740 || a == 0x07B2; })));
    frm.ToggleNodeState(NodeByCaption(frm, "Inputs and outputs"), 1, 2);
    frm.TreeView1->scrollToItem(NodeByCaption(frm, "Configuration"),
                                QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    const QPixmap shot = frm.grab();
    EXPECT_EQ(shot.size(), QSize(290, 427) * shot.devicePixelRatio());
    EXPECT_EQ(frm.objectName(), "TParsFrm");
    EXPECT_EQ(frm.TreeView1->objectName(), "TreeView1");
    EXPECT_TRUE(shot.save(QStringLiteral(QV_BINARY_DIR "/chooser.png")));
}

// 100000 unclosed nested groups are refused with EFileError, and both the tree and the address
// lookup survive. Nesting exactly MaxTreeDepth deep loads, giving one node per group plus the
// root.
TEST_F(Chooser, DeeplyNestedFileIsRefusedAndKeepsTheTree) {
    frm.LoadXmlFile(TemplatePath);
    auto nested = [](int levels) {
        QByteArray data = "<MachineData>";
        for (int i = 0; i < levels; ++i)
            data += "<Group caption=\"g\">";
        return data;
    };
    EXPECT_THROW(frm.LoadXmlFile(Fixture(nested(100000))), EFileError);
    EXPECT_EQ(Caption(frm.Node(1)), "Coin channels");
    EXPECT_EQ(frm.ItemByAddress("0x0600"), TParsFrm::NodeItem(frm.Node(2)));
    frm.LoadXmlFile(Fixture(nested(TParsFrm::MaxTreeDepth)));
    EXPECT_EQ(frm.NodeCount(), TParsFrm::MaxTreeDepth + 1);
}

// A file is read and parsed once per load, however large: the depth check
// works on the document that is then shown.
TEST_F(Chooser, LoadParsesTheFileOnce) {
    QByteArray big = "<!-- format=\"QV24/QV36\" -->\r\n<MachineData>\r\n";
    for (int g = 0; g < 200; ++g) {
        big += "<Group caption=\"G\">\r\n";
        for (int i = 0; i < 50; ++i)
            big += "<Data caption=\"d\" address=\"0x0600\" length=\"1\">0" +
                   QByteArray::number(i % 10) + "</Data>\r\n";
        big += "</Group>\r\n";
    }
    big += "</MachineData>\r\n";
    WriteAll(dir.filePath("template.xml"), big);
    // Both LoadXmlFile and LoadTemplate must parse exactly once. Afterwards every item, down to
    // the last group's last line, points back to the form's own parser.
    for (const bool asTemplate : {false, true}) {
        const quint64 before = TECXMLParser::ParsePasses();
        if (asTemplate)
            frm.LoadTemplate(dir.filePath("template.xml"));
        else
            frm.LoadXmlFile(dir.filePath("template.xml"));
        EXPECT_EQ(TECXMLParser::ParsePasses() - before, 1u) << asTemplate;
        // 200 groups, each with 50 data lines, plus the root.
        EXPECT_EQ(frm.NodeCount(), 1 + 200 * 51);
        EXPECT_EQ(frm.ECXMLParser1.GetXMLItem()->Parser(), &frm.ECXMLParser1);
        EXPECT_EQ(frm.ECXMLParser1.GetXMLItem()->GetItem(199)->GetItem(49)->Parser(),
                  &frm.ECXMLParser1);
    }
}

// Every node shows one of the three pictures made with the chooser, before
// and after its state changes.
TEST_F(Chooser, NodesShareTheStatePictures) {
    frm.LoadXmlFile(Fixture(FilledTemplate(IsChannel)));
    // A few state changes: everything unchosen, then one channel chosen again.
    frm.ToggleNodeState(frm.Node(0), TParsFrm::StateUnchosen, TParsFrm::StateChosen);
    frm.ToggleNodeState(NodeByCaption(frm, "Channel 1"), TParsFrm::StateUnchosen,
                        TParsFrm::StateChosen);
    std::set<int> states;
    for (QTreeWidgetItem* node : frm.Nodes()) {
        const int state = TParsFrm::NodeState(node);
        ASSERT_GE(state, 1);
        ASSERT_LE(state, 3);
        states.insert(state);
        // Equal cache keys mean each node shows the same icon object as StateIcons for its state.
        EXPECT_EQ(node->icon(0).cacheKey(), frm.StateIcons[state].cacheKey());
    }
    EXPECT_EQ(states.size(), 3u);
}

// A template.xml that is empty, junk or has no data lines is refused with a
// message naming it: the tree and the saved files stay as they were.
TEST_F(Chooser, TemplateWithoutMarkerOrDataIsRefused) {
    frm.LoadXmlFile(TemplatePath);
    const int nodes = frm.NodeCount();
    WriteAll(dir.filePath("keep.xml"), "old");
    // The explicit length keeps the NUL bytes that a plain string literal would end at.
    const QByteArray junk("\x89PNG\r\n\x1a\n\0\0<<>>&&", 16);
    for (const QByteArray& bad :
         {QByteArray(), junk,
          QByteArray("<!-- format=\"QV24/QV36\" -->\r\n<MachineData>\r\n</MachineData>\r\n"),
          QByteArray("<MachineData>\r\n<Data caption=\"a\" address=\"0x0600\" "
                     "length=\"1\"></Data>\r\n</MachineData>\r\n")}) {
        WriteAll(dir.filePath("template.xml"), bad);
        const QString file = dir.filePath("template.xml");
        try {
            frm.LoadTemplate(file);
            ADD_FAILURE() << "loaded: " << bad.toStdString();
        } catch (const EFileError& e) {
            // The error text must end with the template's path in quotes.
            EXPECT_TRUE(e.Text().endsWith(": \"" + file + "\"")) << e.what();
        }
        EXPECT_EQ(frm.NodeCount(), nodes);
        // While template.xml is bad, saving also fails and leaves keep.xml alone.
        EXPECT_THROW(frm.SaveSelectedSections(dir.filePath("keep.xml")), EFileError);
        EXPECT_EQ(ReadAll(dir.filePath("keep.xml")), "old");
    }
}

// Loading a 10 MB template into the chooser, as the start-up does; off by
// default (run with --gtest_also_run_disabled_tests). Prints the time and the
// parse passes.
TEST_F(Chooser, DISABLED_BenchmarkLargeTemplate) {
    QByteArray big = "<!-- format=\"QV24/QV36\" -->\r\n<MachineData>\r\n";
    int lines = 0;
    // Adds groups of 16 data lines until the file is at least 10 MiB.
    while (big.size() < 10 * 1024 * 1024) {
        big += "<Group caption=\"Group\">\r\n";
        for (int i = 0; i < 16; ++i, ++lines)
            big += "  <Data caption=\"Channel\" address=\"0x0600\" length=\"16\">"
                   "00112233445566778899AABBCCDDEEFF</Data>\r\n";
        big += "</Group>\r\n";
    }
    big += "</MachineData>\r\n";
    WriteAll(dir.filePath("template.xml"), big);
    const quint64 passes = TECXMLParser::ParsePasses();
    QElapsedTimer timer;
    timer.start();
    frm.LoadTemplate(dir.filePath("template.xml"));
    const qint64 ms = timer.elapsed();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
    std::printf("template of %lld bytes, %d data lines: loaded in %lld ms, %llu parse pass(es), "
                "%d nodes, peak memory of the test %ld MB\n",
                static_cast<long long>(big.size()), lines, static_cast<long long>(ms),
                static_cast<unsigned long long>(TECXMLParser::ParsePasses() - passes),
                frm.NodeCount(), usage.ru_maxrss / 1024);
}
