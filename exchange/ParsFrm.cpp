#include "exchange/ParsFrm.h"

#include <QBuffer>
#include <QDir>
#include <QHeaderView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include "exchange/FileWorkIndication.h"
#include "exchange/TemplateFill.core.h"
#include "link/ToolHost.core.h"
#include "platform/DialogButtons.h"
#include "platform/Errors.core.h"
#include "platform/Guarded.core.h"
#include "platform/WindowPlacement.h"

TParsFrm* ParsFrm = nullptr;

namespace {

constexpr int NodeDataRole = Qt::UserRole + 1;
constexpr int NodeStateRole = Qt::UserRole + 2;
constexpr int ParsNodeType = QTreeWidgetItem::UserType + 1;

// A node of the chooser's tree. It holds its item and state only: the text
// (the item's caption) and the state picture are given when the view asks
// for them, so a node costs little more than Qt's own bookkeeping.
class TParsNode : public QTreeWidgetItem {
public:
    TParsNode(TXMLItem* item, const QIcon* icons)
        : QTreeWidgetItem(ParsNodeType), Item(item), m_icons(icons) {}
    QVariant data(int column, int role) const override {
        if (column == 0) {
            switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return QString::fromLatin1(TParsFrm::ItemParam(Item, "caption"));
            case Qt::DecorationRole:
                return State >= 1 && State <= 3 ? m_icons[State] : QIcon();
            case NodeDataRole:
                return QVariant::fromValue<void*>(Item);
            case NodeStateRole:
                return State;
            default:
                break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }
    // The view is told of the change unless Quiet (the caller repaints).
    void SetState(int state, bool quiet) {
        State = state;
        if (!quiet) emitDataChanged();
    }
    TXMLItem* Item;
    int State = 0;

private:
    const QIcon* m_icons;
};

TParsNode* AsParsNode(QTreeWidgetItem* node) {
    return node && node->type() == ParsNodeType ? static_cast<TParsNode*>(node) : nullptr;
}
const TParsNode* AsParsNode(const QTreeWidgetItem* node) {
    return node && node->type() == ParsNodeType ? static_cast<const TParsNode*>(node) : nullptr;
}

// Gives the tree access to the delegate's own option setup, so that the
// decoration rectangle is the one the delegate paints.
class TStateDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void Init(QStyleOptionViewItem* option, const QModelIndex& index) const {
        initStyleOption(option, index);
    }
};

// The three state pictures: an empty box, a box with a check mark, a box
// with a grey cross.
QPixmap StatePicture(int state) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(state == 3 ? QColor(236, 236, 236) : QColor(Qt::white));
    p.drawRect(2, 2, 11, 11);
    if (state == 2) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(0, 0, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF tick[3] = {{4.5, 8.0}, {7.0, 10.5}, {11.5, 4.5}};
        p.drawPolyline(tick, 3);
    } else if (state == 3) {
        p.setPen(QPen(QColor(150, 150, 150), 2));
        p.drawLine(5, 5, 10, 10);
        p.drawLine(10, 5, 5, 10);
    }
    return pm;
}

} // namespace

// ---------------------------------------------------------------- TParsTreeView

TParsTreeView::TParsTreeView(QWidget* parent) : QTreeWidget(parent) {
    setItemDelegate(new TStateDelegate(this));
}

QRect TParsTreeView::StatePictureRect(QTreeWidgetItem* Node) const {
    if (!Node) return {};
    const QModelIndex index = indexFromItem(Node, 0);
    if (!index.isValid()) return {};
    const QRect cell = visualRect(index);
    if (cell.isEmpty()) return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = cell;
    static_cast<TStateDelegate*>(itemDelegate())->Init(&option, index);
    return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
}

// ---------------------------------------------------------------- TParsFrm

TParsFrm::TParsFrm(TToolHost* Host, QWidget* parent) : QDialog(parent), m_host(Host) {
    setObjectName(QStringLiteral("TParsFrm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(290, 427);
    for (int s = 1; s <= 3; ++s) {
        ImageList1[s] = StatePicture(s);
        StateIcons[s] = QIcon(ImageList1[s]);
    }

    TreeView1 = new TParsTreeView(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setGeometry(8, 8, 274, 374);
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setIconSize(QSize(16, 16));
    // Every row is one line beside a state picture: with rows of one height
    // the view finds a node's place without measuring every row above it,
    // so a state change costs the same in a large tree as in a small one.
    TreeView1->setUniformRowHeights(true);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView1->viewport()->installEventFilter(this);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(48, 392, 88, 27);
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));

    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(154, 392, 88, 27);
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
    // OK goes on to the transfer or the file: only a click takes it.
    NoDefaultButton(this);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->hide();

    ECXMLParser1.DefaultLargeTokenizer = false;
    ECXMLParser1.OnLoaded = [this](TECXMLParser* sender) { ECXMLParser1Loaded(sender); };
}

// The chooser keeps the texts of its layout; its caption is set by each caller.
void TParsFrm::init_language() {}

QTreeWidgetItem* TParsFrm::Node(int Index) const {
    return Index >= 0 && Index < m_nodes.size() ? m_nodes[Index] : nullptr;
}

TXMLItem* TParsFrm::NodeItem(const QTreeWidgetItem* Node) {
    const TParsNode* node = AsParsNode(Node);
    return node ? node->Item : nullptr;
}

int TParsFrm::NodeState(const QTreeWidgetItem* Node) {
    const TParsNode* node = AsParsNode(Node);
    return node ? node->State : 0;
}

void TParsFrm::SetNodeState(QTreeWidgetItem* Node, int State) {
    TParsNode* node = AsParsNode(Node);
    if (!node || node->State == State) return;
    // Every node of a state shows the one picture made for it. Inside a
    // batch of changes the view is repainted once at its end.
    node->SetState(State, m_stateBatch > 0);
}

TParsFrm::TStateBatch::TStateBatch(TParsFrm* Frm) : m_frm(Frm) {
    ++m_frm->m_stateBatch;
}

TParsFrm::TStateBatch::~TStateBatch() {
    if (--m_frm->m_stateBatch == 0) m_frm->TreeView1->viewport()->update();
}

TXMLItem* TParsFrm::ItemByAddress(const QByteArray& AddressText) const {
    const int index = FindNodeByAddress(AddressText);
    return index == NoNode ? nullptr : NodeItem(m_nodes[index]);
}

// Levels of items below the root.
static int TreeDepth(const TXMLItem* root) {
    int depth = 0;
    QList<QPair<const TXMLItem*, int>> stack{{root, 0}};
    while (!stack.isEmpty()) {
        const auto [item, level] = stack.takeLast();
        depth = qMax(depth, level);
        for (int i = 0; i < item->Count(); ++i)
            stack.append({item->GetItem(i), level + 1});
    }
    return depth;
}

void TParsFrm::LoadXmlFile(const QString& FileName) {
    TECXMLParser before;
    LoadXmlFileInto(FileName, before);
}

void TParsFrm::LoadXmlFileInto(const QString& FileName, TECXMLParser& Before) {
    const TFileWorkIndication busy(m_host);
    Before.LoadFromFile(FileName);
    ShowDocument(Before, FileName); // Before gets the document it replaces
}

TParsFrm::TTrialLoad::TTrialLoad(TParsFrm* Frm, const QString& FileName, TKind Kind) : m_frm(Frm) {
    m_states.reserve(m_frm->m_nodes.size());
    for (const QTreeWidgetItem* node : std::as_const(m_frm->m_nodes))
        m_states.append(NodeState(node));
    if (Kind == Template)
        m_frm->LoadTemplateInto(FileName, m_before);
    else
        m_frm->LoadXmlFileInto(FileName, m_before);
}

void TParsFrm::TTrialLoad::Keep() {
    m_kept = true;
}

TParsFrm::TTrialLoad::~TTrialLoad() {
    if (m_kept) return;
    // Putting back needs no file: the document of before is shown again
    // with the states its nodes had.
    try {
        const TFileWorkIndication busy(m_frm->m_host);
        m_frm->ECXMLParser1.AdoptDocument(m_before); // OnLoaded rebuilds the tree
        const TStateBatch batch(m_frm);
        const QList<QTreeWidgetItem*>& nodes = m_frm->m_nodes;
        for (qsizetype i = 0; i < nodes.size() && i < m_states.size(); ++i) {
            FileWorkStep();
            m_frm->SetNodeState(nodes[i], m_states[i]);
        }
    } catch (...) {
        // Only memory could fail here; the caller's own error goes on.
    }
}

void TParsFrm::LoadTemplate(const QString& FileName) {
    TECXMLParser before;
    LoadTemplateInto(FileName, before);
}

void TParsFrm::LoadTemplateInto(const QString& FileName, TECXMLParser& Before) {
    const TFileWorkIndication busy(m_host);
    {
        // The file is read once: checked, then parsed from the same bytes,
        // which are let go before the tree is built.
        QByteArray data = ReadWholeFile(FileName);
        CheckTemplateText(data, FileName);
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        Before.LoadFromStream(buffer);
    }
    ShowDocument(Before, FileName); // Before gets the document it replaces
}

void TParsFrm::ShowDocument(TECXMLParser& Document, const QString& FileName) {
    // The tree view cannot show arbitrarily deep nesting: such a file is
    // refused before the document is replaced.
    if (TreeDepth(Document.GetXMLItem()) > MaxTreeDepth)
        throw EFileError(QStringLiteral("\"%1\": the elements are nested more than %2 levels deep")
                             .arg(FileName)
                             .arg(MaxTreeDepth));
    ECXMLParser1.AdoptDocument(Document); // OnLoaded rebuilds the tree
    ExpandAllNodes();
    const TStateBatch batch(this);
    for (QTreeWidgetItem* node : std::as_const(m_nodes)) {
        FileWorkStep();
        const TXMLItem* item = NodeItem(node);
        if (item && !item->Text().isEmpty()) {
            SetNodeState(node, StateChosen);
            if (QTreeWidgetItem* parent = node->parent()) {
                SetNodeState(parent, StateChosen);
                if (QTreeWidgetItem* grand = parent->parent()) SetNodeState(grand, StateChosen);
            }
        } else {
            SetNodeState(node, StateUnavailable);
        }
    }
    if (!m_nodes.isEmpty()) SetNodeState(m_nodes.first(), StateChosen);
}

void TParsFrm::ECXMLParser1Loaded(TECXMLParser*) {
    // Every item of the document is new: the old nodes refer to freed items.
    ClearNodes();
    RebuildTree(nullptr);
}

void TParsFrm::RebuildTree(TXMLItem* KeepItem) {
    if (!KeepItem && TreeView1->currentItem()) KeepItem = NodeItem(TreeView1->currentItem());
    ClearNodes();
    QTreeWidgetItem* keep = AddItemNodes(ECXMLParser1.GetXMLItem(), nullptr, KeepItem);
    ExpandAllNodes();
    QTreeWidgetItem* select = keep ? keep : Node(0);
    if (select) TreeView1->setCurrentItem(select);
}

void TParsFrm::ClearNodes() {
    const QList<QTreeWidgetItem*> old = std::exchange(m_nodes, {});
    m_addressIndex.clear();
    // The view lets go of all rows at once; the nodes, now apart from it,
    // are freed one by one, each after the nodes below it (reverse tree
    // order), so that none frees a subtree in one piece.
    while (TreeView1->topLevelItemCount() > 0)
        TreeView1->takeTopLevelItem(TreeView1->topLevelItemCount() - 1);
    for (qsizetype i = old.size() - 1; i >= 0; --i) {
        FileWorkStep();
        QTreeWidgetItem* node = old[i];
        if (QTreeWidgetItem* parent = node->parent()) {
            // By now the node is its parent's last child.
            const int last = parent->childCount() - 1;
            if (parent->child(last) == node)
                parent->takeChild(last);
            else
                parent->removeChild(node);
        }
        delete node;
    }
}

void TParsFrm::ExpandAllNodes() {
    // The nodes below others first (reverse tree order): a node whose parent
    // is still collapsed is only marked open, and the rows are laid out once,
    // when the topmost node opens. A node without children shows nothing more
    // when open.
    for (qsizetype i = m_nodes.size() - 1; i >= 0; --i) {
        FileWorkStep();
        QTreeWidgetItem* node = m_nodes[i];
        if (node->childCount() > 0 && !node->isExpanded()) node->setExpanded(true);
    }
}

QTreeWidgetItem* TParsFrm::AddItemNodes(TXMLItem* Item, QTreeWidgetItem* ParentNode,
                                        TXMLItem* Target) {
    if (!Item) return nullptr;
    QTreeWidgetItem* result = nullptr;
    // The nodes are made apart from the view, depth first, children in
    // order, without recursion (deep documents), each with the position of
    // its parent among them.
    struct Pending {
        TXMLItem* item;
        int parent; // position in made, -1 for the top node
    };
    const qsizetype first = m_nodes.size();
    QList<int> parentOf;
    QList<Pending> stack{{Item, -1}};
    while (!stack.isEmpty()) {
        FileWorkStep();
        const Pending p = stack.takeLast();
        auto* node = new TParsNode(p.item, StateIcons);
        node->SetState(StateUnchosen, true);
        const int made = int(m_nodes.size() - first);
        m_nodes.append(node);
        parentOf.append(p.parent);
        if (p.item == Target && !result) result = node;
        for (int i = p.item->Count() - 1; i >= 0; --i)
            stack.append({p.item->GetItem(i), made});
    }
    // Then they are given to the view a few at a time, in tree order, each
    // below a parent that is already there and still collapsed: the view
    // lays out no rows for them until the tree is opened, and each piece
    // costs as many steps as it has nodes.
    QTreeWidgetItem* top = m_nodes[first];
    if (ParentNode)
        ParentNode->addChild(top);
    else
        TreeView1->addTopLevelItem(top);
    constexpr qsizetype MaxPiece = 256;
    QList<QTreeWidgetItem*> piece;
    QTreeWidgetItem* pieceParent = nullptr;
    auto give = [&] {
        if (pieceParent && !piece.isEmpty()) pieceParent->addChildren(piece);
        piece.clear();
    };
    for (qsizetype i = 1; i < parentOf.size(); ++i) {
        FileWorkStep();
        QTreeWidgetItem* parent = m_nodes[first + parentOf[i]];
        if (parent != pieceParent || piece.size() >= MaxPiece) {
            give();
            pieceParent = parent;
        }
        piece.append(m_nodes[first + i]);
    }
    give();
    // A subtree added below an existing node comes after the nodes already
    // listed: its nodes are in tree order only when ParentNode has none
    // after it, as when a tree is built from its root.
    return result;
}

QByteArray TParsFrm::ItemParam(const TXMLItem* Item, const QByteArray& Name) {
    if (!Item) return QByteArray();
    TXMLParamLines params = Item->ParamLines();
    QByteArrayView line, last;
    bool any = false;
    while (params.Next(line)) {
        if (line.contains(Name)) return line.sliced(line.indexOf('=') + 1).toByteArray();
        last = line;
        any = true;
    }
    if (any) return last.toByteArray();
    return Item->Name() == "MachineData" ? QByteArray("All data") : QByteArray();
}

QByteArray TParsFrm::GetItemParam(const TXMLItem* Item, const QByteArray& Name) const {
    return ItemParam(Item, Name);
}

int TParsFrm::FindNodeByAddress(const QByteArray& AddressText) const {
    // The first node in tree order for each address text, gathered once per
    // tree: the nodes' items keep their attributes while the tree stands.
    if (m_addressIndex.isEmpty() && !m_nodes.isEmpty()) {
        m_addressIndex.reserve(m_nodes.size());
        // From the last node back, so that the first node of a text is kept.
        for (int i = int(m_nodes.size()) - 1; i >= 0; --i)
            m_addressIndex.insert(ItemParam(NodeItem(m_nodes[i]), "address"), i);
    }
    return m_addressIndex.value(AddressText, NoNode);
}

void TParsFrm::ToggleNodeState(QTreeWidgetItem* Node, int A, int B) {
    if (!Node) return;
    const int state = NodeState(Node);
    int next;
    if (state == A)
        next = B;
    else if (state == B)
        next = A;
    else
        return;
    const TStateBatch batch(this);
    SetNodeState(Node, next);
    // The subtree in tree order.
    QList<QTreeWidgetItem*> stack;
    for (int i = Node->childCount() - 1; i >= 0; --i)
        stack.append(Node->child(i));
    while (!stack.isEmpty()) {
        QTreeWidgetItem* d = stack.takeLast();
        const TXMLItem* item = NodeItem(d);
        if ((item && !item->Text().isEmpty()) || NodeState(d) != StateUnavailable) {
            SetNodeState(d, next);
            SetNodeState(d->parent(), next);
        }
        for (int i = d->childCount() - 1; i >= 0; --i)
            stack.append(d->child(i));
    }
}

void TParsFrm::TreeView1Click(const QPoint& Pos) {
    QTreeWidgetItem* node = TreeView1->itemAt(Pos);
    if (!node || !TreeView1->StatePictureRect(node).contains(Pos)) return;
    TreeView1->setCurrentItem(node);
    ToggleNodeState(TreeView1->currentItem(), StateUnchosen, StateChosen);
}

bool TParsFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TreeView1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QPoint pos = mouse->position().toPoint();
            Guarded([this, pos] { TreeView1Click(pos); })();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TParsFrm::showEvent(QShowEvent* event) {
    CentreOnDesktop(this);
    Guarded([this] { FormShow(); })();
    QDialog::showEvent(event);
}

void TParsFrm::FormShow() {
    ExpandAllNodes();
}

void TParsFrm::Button1Click() {
    {
        // A pass over every node: in a large tree it shows that it works.
        const TFileWorkIndication busy(m_host);
        const TStateBatch batch(this);
        for (QTreeWidgetItem* node : std::as_const(m_nodes)) {
            FileWorkStep();
            if (NodeState(node) == StateChosen) continue;
            if (TXMLItem* item = NodeItem(node)) item->SetText(QByteArray());
            SetNodeState(node, StateUnavailable);
        }
    }
    accept();
}

void TParsFrm::Button2Click() {
    reject();
}

QString TParsFrm::TemplateFolder() const {
    if (m_host && !m_host->ProgramFolder().isEmpty()) return m_host->ProgramFolder();
    return QDir::currentPath();
}

void TParsFrm::SaveSelectedSections(const QString& FileName) {
    const TFileWorkIndication busy(m_host);
    const QString templateFile = JoinDirFile(TemplateFolder(), QStringLiteral("template.xml"));
    const QByteArrayList templateLines = ReadTemplateLines(templateFile);
    const QString output = XmlFileNameFor(FileName);
    // A chosen name such as "template" would write over the skeleton itself.
    RefuseToOverwrite(output, {templateFile});
    ListBox1->clear();
    QByteArrayList lines;
    for (const QByteArray& line : templateLines) {
        FileWorkStep();
        if (!line.contains("Data caption")) {
            lines.append(line);
            continue;
        }
        const qsizetype at = line.indexOf("0x0");
        if (at < 0) continue; // a data line without an address has no node
        const qsizetype quote = line.indexOf('"', at);
        const QByteArray address = line.mid(at, quote < 0 ? -1 : quote - at);
        const int index = FindNodeByAddress(address);
        if (index == NoNode || NodeState(m_nodes[index]) != StateChosen) continue;
        qsizetype cut = line.indexOf("</Data>");
        if (cut < 0) {
            const qsizetype gt = line.indexOf('>');
            cut = gt < 0 ? line.size() : gt + 1;
        }
        lines.append(line.left(cut) + NodeItem(m_nodes[index])->Text() + "</Data>");
    }
    // The hidden list gets the lines a piece at a time, in steps of the work.
    constexpr qsizetype Piece = 1024;
    QStringList shown;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        FileWorkStep();
        shown.append(QString::fromLatin1(lines[i]));
        if (shown.size() == Piece || i + 1 == lines.size()) {
            ListBox1->addItems(shown);
            shown.clear();
        }
    }
    WriteFilledTemplate(lines, output);
}
