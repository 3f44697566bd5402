// The document tree: structure, attributes, texts, decoding and the events.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include "exchange/XMLParser.core.h"
#include "exchange/XMLTokenizer.core.h"
#include "platform/Errors.core.h"

namespace {

// Wraps the bytes in a read-only QBuffer and hands it to LoadFromStream. The QByteArray is taken
// by value, so the buffer reads a local copy that lives for the whole call. The buffer must be
// opened before the load.
void Load(TECXMLParser& doc, QByteArray data) {
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    doc.LoadFromStream(buffer);
}

} // namespace

// The CR LF pairs and indents between the tags do not become child items. Attributes come back as
// "name=value" lines without their quotes. FullName ends each level's name with "/".
TEST(XMLDocument, RootGroupData) {
    TECXMLParser doc;
    Load(doc, "<?xml version=\"1.0\"?>\r\n<MachineData>\r\n <Group caption=\"G\">\r\n"
              "  <Data caption=\"C\" address=\"0x0600\" length=\"16\">0102</Data>\r\n </Group>\r\n"
              "</MachineData>\r\n");
    TXMLItem* root = doc.GetXMLItem();
    EXPECT_EQ(root->Name(), "MachineData");
    ASSERT_EQ(root->Count(), 1);
    TXMLItem* group = root->GetItem(0);
    EXPECT_EQ(group->Name(), "Group");
    ASSERT_EQ(group->Count(), 1);
    TXMLItem* data = group->GetItem(0);
    EXPECT_EQ(data->Name(), "Data");
    EXPECT_EQ(data->Params(), QByteArrayList({"caption=C", "address=0x0600", "length=16"}));
    EXPECT_EQ(data->Text(), "0102");
    EXPECT_EQ(data->FullName(), "MachineData/Group/Data/");
    EXPECT_EQ(data->Parent(), group);
    EXPECT_EQ(data->Parser(), &doc);
}

TEST(XMLDocument, AttributeTable) {
    struct Case {
        const char* tag;
        QByteArrayList params;
        const char* name;
    };
    // Each tag is loaded inside an <r> root, so it becomes the root's only child. For example,
    // `e="  " f=g` gives only "f=g" because the first value trims to nothing.
    const Case cases[] = {
        {"<a x=\"1\" y=\"two words\" z=\"3\"/>", {"x=1", "y=two words", "z=3"}, "a"},
        {"<a e=\"\"/>", {"e=\"\""}, "a"},    // two characters stay as they are
        {"<a e=\"  \" f=g/>", {"f=g"}, "a"}, // empty after trimming: dropped
        {"<a v=\"&lt;b&gt; &amp;lt; &quot;\"/>", {"v=<b> &lt; \""}, "a"},
        {"<a n='x y'/>", {"n='x"}, "a"}, // single quotes do not protect blanks; "y'" has no "="
        {"<a/>", {}, "a"},
        {"<a  x=\"1\"   y=\"2\"/>", {"x=1", "y=2"}, "a"},
        {"<Data/>", {}, "Data"},
        {"<a noval/>", {}, "a"},
    };
    for (const Case& c : cases) {
        TECXMLParser doc;
        Load(doc, QByteArray("<r>") + c.tag + "</r>");
        ASSERT_EQ(doc.GetXMLItem()->Count(), 1) << c.tag;
        EXPECT_EQ(doc.GetXMLItem()->GetItem(0)->Params(), c.params) << c.tag;
        EXPECT_EQ(doc.GetXMLItem()->GetItem(0)->Name(), c.name) << c.tag;
    }
}

// Attribute lines of every length and byte come back as they were set and
// as they were read, in order.
TEST(XMLDocument, AttributeLinesOfAnyLengthAndByte) {
    // The last line is built with an explicit length of 7, so the NUL byte stays in it together
    // with the high bytes and the CR LF.
    const QByteArrayList lines = {"",
                                  "a=b",
                                  "v=" + QByteArray(125, 'x'),
                                  "w=" + QByteArray(126, 'y'),
                                  "z=" + QByteArray(20000, 'z'),
                                  QByteArray("n=\0\x80\xff\r\n", 7)};
    TECXMLParser doc;
    TXMLItem* item = doc.GetXMLItem()->New();
    item->SetParams(lines);
    EXPECT_EQ(item->Params(), lines);
    QByteArrayList viewed;
    // ParamLines gives a cursor over the packed lines. Next fills the view and returns false after
    // the last one, so the loop collects every line in order.
    TXMLParamLines packed = item->ParamLines();
    for (QByteArrayView line; packed.Next(line);)
        viewed << line.toByteArray();
    EXPECT_EQ(viewed, lines);
    item->SetParams({});
    EXPECT_EQ(item->Params(), QByteArrayList());

    const QByteArray big(300, 'q');
    // Loading into the same document replaces the tree built by hand. The 300-byte value goes
    // through the tokenizer rather than through SetParams.
    Load(doc, "<r><a x=\"" + big + "\" y=\"1\"/></r>");
    EXPECT_EQ(doc.GetXMLItem()->GetItem(0)->Params(), QByteArrayList({"x=" + big, "y=1"}));
}

TEST(XMLDocument, TextsDecodingAndJoining) {
    TECXMLParser doc;
    // Texts on either side of a child tag or a br tag are joined with CR LF. Entities are decoded
    // one level only: "&amp;lt;" becomes "&lt;", and the upper-case "&LT;" stays as it is.
    Load(doc, "<r>first<c/>second<BR/>third<br/>&amp;lt; &LT; &quot;q&quot;</r>");
    EXPECT_EQ(doc.GetXMLItem()->Text(), "first\r\nsecond\r\nthird\r\n&lt; &LT; \"q\"");
    ASSERT_EQ(doc.GetXMLItem()->Count(), 1); // the br tags are skipped
    EXPECT_EQ(doc.GetXMLItem()->GetItem(0)->Name(), "c");
}

TEST(XMLDocument, CDataStylesheetAndCommentsAndTolerance) {
    TECXMLParser doc;
    // The href of the stylesheet instruction is stored in StyleSheet. The comment produces no
    // item.
    Load(doc, "pre<?xml-stylesheet type=\"text/xsl\" href=\"Show.xsl\"?><!-- c "
              "--><r><x><![CDATA[a<b>\r\nc]]>"
              "</y><z>t</r></r><late/>tail");
    EXPECT_EQ(doc.StyleSheet, "Show.xsl");
    TXMLItem* root = doc.GetXMLItem();
    EXPECT_EQ(root->Name(), "r");
    EXPECT_EQ(root->Text(), "pre"); // text before the root's start tag
    TXMLItem* x = root->GetItem(0);
    EXPECT_EQ(x->CData(), "a<b>\r\nc");
    ASSERT_EQ(x->Count(), 0);
    // </y> closed x whatever its name; <z> opened under the root, </r> closed
    // z, the second </r> the root; <late/> and "tail" are ignored.
    ASSERT_EQ(root->Count(), 2);
    EXPECT_EQ(root->GetItem(1)->Name(), "z");
    EXPECT_EQ(root->GetItem(1)->Text(), "t");
    // Without text before its start tag, the root's Text stays empty. The stray tags and text
    // after the root is closed add nothing.
    TECXMLParser doc2;
    Load(doc2, "<r><z>t</r></r><late/>tail");
    ASSERT_EQ(doc2.GetXMLItem()->Count(), 1);
    EXPECT_TRUE(doc2.GetXMLItem()->Text().isEmpty());
}

TEST(XMLDocument, LongLineLoadsThroughTheWholeStreamPass) {
    TECXMLParser doc;
    int loaded = 0, before = 0;
    doc.OnLoaded = [&](TECXMLParser*) { ++loaded; };
    doc.BeforeLoad = [&](TECXMLParser*, bool&) { ++before; };
    const QByteArray value(5000, 'F');
    Load(doc, "<MachineData>\r\n<Data caption=\"a\">" + value + "</Data>\r\n</MachineData>\r\n");
    ASSERT_EQ(doc.GetXMLItem()->Count(), 1);
    EXPECT_EQ(doc.GetXMLItem()->GetItem(0)->Text(), value);
    EXPECT_EQ(loaded, 1); // only the pass that completes reports
    // BeforeLoad fires once per pass. The 5000-byte line makes the load pass over the whole stream
    // a second time, so it fires twice.
    EXPECT_EQ(before, 2);
}

TEST(XMLDocument, EventsAndItemOperations) {
    TECXMLParser doc;
    std::vector<TXMLItem*> changes;
    doc.XMLItemChanged = [&](TECXMLParser*, TXMLItem* item) { changes.push_back(item); };
    // XMLItemChanged is not raised by a load.
    Load(doc, "<r><a/><b/><A/></r>");
    EXPECT_TRUE(changes.empty()); // a load reports no changes
    TXMLItem* root = doc.GetXMLItem();
    EXPECT_EQ(root->IndexOfName("a"), 0);
    // Name matching ignores case: searching from index 1 finds "A" at index 2.
    EXPECT_EQ(root->IndexOfName("a", 1), 2);
    EXPECT_EQ(root->IndexOfName("q"), -1);
    TXMLItem* b = root->GetItem(1);
    b->SetText("x");
    EXPECT_EQ(changes, std::vector<TXMLItem*>{b});
    // With ChangeEvents off, this item's SetText and SetCData report nothing.
    b->ChangeEvents = false;
    b->SetText("y");
    b->SetCData("z");
    EXPECT_EQ(changes.size(), 1u);
    root->Move(b, 0);
    EXPECT_EQ(root->IndexOf(b), 0);
    TXMLItem* n = root->New();
    // New reports the change on the parent that receives the new item.
    EXPECT_EQ(changes.back(), root);
    n->SetParent(b);
    EXPECT_EQ(b->Count(), 1);
    EXPECT_EQ(root->Count(), 3);
    // n is b's child, so making b a child of n would form a cycle. The call leaves b under root.
    b->SetParent(n); // into its own subtree: refused
    EXPECT_EQ(b->Parent(), root);
    root->Delete(0);
    EXPECT_EQ(root->Count(), 2);
    changes.clear();
    bool allow = false;
    // BeforeClear can refuse. With allow false, Clear keeps both children.
    doc.BeforeClear = [&](TECXMLParser*, bool& a) { a = allow; };
    doc.Clear();
    EXPECT_EQ(root->Count(), 2);
    allow = true;
    doc.Clear();
    EXPECT_EQ(root->Count(), 0);
    EXPECT_TRUE(root->Name().isEmpty());
    // Clear removes the children and the root's name without raising XMLItemChanged.
    EXPECT_TRUE(changes.empty());
}

TEST(XMLDocument, BeforeLoadCanCancel) {
    TECXMLParser doc;
    Load(doc, "<r><a/></r>");
    doc.BeforeLoad = [](TECXMLParser*, bool& allow) { allow = false; };
    // The refused load leaves the earlier tree, whose root is still "r".
    Load(doc, "<q/>");
    EXPECT_EQ(doc.GetXMLItem()->Name(), "r");
}

TEST(XMLDocument, MissingFileRaisesAndKeepsTheDocument) {
    TECXMLParser doc;
    Load(doc, "<r><a/></r>");
    QTemporaryDir dir;
    // The missing file raises EFileError before the loaded tree is touched.
    EXPECT_THROW(doc.LoadFromFile(dir.filePath("none.xml")), EFileError);
    EXPECT_EQ(doc.GetXMLItem()->Count(), 1);
}

TEST(XMLDocument, DeepNestingLoadsAndFrees) {
    QByteArray data;
    // 200000 unclosed <a> tags: the first one is the root, so following first children counts
    // 199999 steps. The document is also destroyed at the end of the test at this depth.
    for (int i = 0; i < 200000; ++i)
        data += "<a>";
    TECXMLParser doc;
    Load(doc, data);
    int depth = 0;
    for (TXMLItem* p = doc.GetXMLItem(); p->Count() > 0; p = p->GetItem(0))
        ++depth;
    EXPECT_EQ(depth, 199999);
}
