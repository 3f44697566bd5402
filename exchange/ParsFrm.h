#pragma once
// The section chooser: holds the program's one XML document, shows it as a
// tree of sections with state pictures (1 not chosen, 2 chosen, 3 not
// available), and writes coin selector XML files from template.xml.
#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QTreeWidget>

#include "exchange/XMLParser.core.h"

class QListWidget;
class TToolHost;
class QPushButton;

// The tree view of the chooser; tells where a node's state picture is.
class TParsTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TParsTreeView(QWidget* parent = nullptr);
    // The state picture's rectangle in viewport coordinates (empty when the
    // node is not shown).
    QRect StatePictureRect(QTreeWidgetItem* Node) const;
};

class TParsFrm : public QDialog {
    Q_OBJECT
public:
    // FindNodeByAddress when no node has the address: every node of a tree,
    // however many, has a position of its own, and no node has this one.
    static constexpr int NoNode = -1;
    // Deepest nesting below the root that LoadXmlFile accepts.
    static constexpr int MaxTreeDepth = 1000;
    enum : int { StateUnchosen = 1, StateChosen = 2, StateUnavailable = 3 };

    // The host gives the program folder (template.xml; without a host or
    // before the start-up: the working folder) and the busy indication.
    explicit TParsFrm(TToolHost* Host = nullptr, QWidget* parent = nullptr);
    void init_language();

    TParsTreeView* TreeView1 = nullptr;
    TECXMLParser ECXMLParser1;
    QPixmap ImageList1[4];           // state pictures 1 to 3 (index 0 unused)
    QIcon StateIcons[4];             // the same as icons, shared by every node
    QPushButton* Button1 = nullptr;  // OK
    QPushButton* Button2 = nullptr;  // Cancel
    QListWidget* ListBox1 = nullptr; // hidden: the lines of the last template filling

    // Loads the file into the document, rebuilds the tree and sets the node
    // states (items with text: the node, its parent and grandparent chosen;
    // others not available; the root chosen). File errors (also for a file
    // nested deeper than MaxTreeDepth) reach the caller and leave the tree and
    // the document as they were.
    void LoadXmlFile(const QString& FileName);
    // LoadXmlFile on trial: the document and the node states of before are
    // kept aside, and unless Keep is called they are put back when the
    // object ends (after a Cancel, or when an error leaves the caller's
    // scope), so that a file the caller does not apply leaves nothing in
    // the document. The load's own errors change nothing, as LoadXmlFile's.
    // Template: the file is loaded as LoadTemplate loads it.
    class TTrialLoad {
    public:
        enum TKind { Document, Template };
        TTrialLoad(TParsFrm* Frm, const QString& FileName, TKind Kind = Document);
        ~TTrialLoad();
        TTrialLoad(const TTrialLoad&) = delete;
        TTrialLoad& operator=(const TTrialLoad&) = delete;
        // The loaded document stays; the one of before is let go.
        void Keep();

    private:
        TParsFrm* m_frm;
        TECXMLParser m_before;
        QList<int> m_states; // node states of before, in tree order
        bool m_kept = false;
    };
    // LoadXmlFile for template.xml: a file that is no coin selector template
    // (CheckTemplateLines) raises EFileError naming it, and changes nothing.
    void LoadTemplate(const QString& FileName);
    // Rebuilds the tree from the document and selects KeepItem's node (or the
    // selected node's item when KeepItem is none, else the first node).
    // Call it after changing the document's structure.
    void RebuildTree(TXMLItem* KeepItem);
    QTreeWidgetItem* AddItemNodes(TXMLItem* Item, QTreeWidgetItem* ParentNode, TXMLItem* Target);
    // Attributes: the value of the first "name=value" line that contains Name
    // anywhere, else the last line as it stands; no attributes: "All data"
    // for MachineData, else empty.
    QByteArray GetItemParam(const TXMLItem* Item, const QByteArray& Name) const;
    static QByteArray ItemParam(const TXMLItem* Item, const QByteArray& Name);
    // Position in tree order (0 = root) of the first node whose item's
    // "address" equals AddressText exactly; NoNode when none. The positions
    // are gathered once per tree, so a lookup does not walk the nodes.
    int FindNodeByAddress(const QByteArray& AddressText) const;
    int FindNodeByAddress(const QString& AddressText) const {
        return FindNodeByAddress(AddressText.toLatin1());
    }
    void ToggleNodeState(QTreeWidgetItem* Node, int A, int B);
    void FormShow();
    void Button1Click();
    void Button2Click();
    // The template filling of File Save: ProgramDir/template.xml with the
    // texts of the chosen items, written to FileName with ".xml". A name that
    // would write over template.xml itself is refused with EFileError.
    void SaveSelectedSections(const QString& FileName);
    void ECXMLParser1Loaded(TECXMLParser* Sender);
    // A click in the tree at a viewport position: toggles the node when its
    // state picture was hit.
    void TreeView1Click(const QPoint& Pos);

    // The nodes in tree order (root first), and their item and state.
    int NodeCount() const { return int(m_nodes.size()); }
    QTreeWidgetItem* Node(int Index) const;
    const QList<QTreeWidgetItem*>& Nodes() const { return m_nodes; }
    static TXMLItem* NodeItem(const QTreeWidgetItem* Node);
    static int NodeState(const QTreeWidgetItem* Node);
    void SetNodeState(QTreeWidgetItem* Node, int State);
    // Changes of node states during its lifetime repaint the tree once, at
    // its end, instead of once for each node.
    class TStateBatch {
    public:
        explicit TStateBatch(TParsFrm* Frm);
        ~TStateBatch();
        TStateBatch(const TStateBatch&) = delete;
        TStateBatch& operator=(const TStateBatch&) = delete;

    private:
        TParsFrm* m_frm;
    };
    // The item of the node for AddressText, nullptr when none.
    TXMLItem* ItemByAddress(const QByteArray& AddressText) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows a document read from FileName: the depth check, then the tree
    // and node states of LoadXmlFile.
    void ShowDocument(TECXMLParser& Document, const QString& FileName);
    // LoadXmlFile and LoadTemplate, with the document of before left in Before.
    void LoadXmlFileInto(const QString& FileName, TECXMLParser& Before);
    void LoadTemplateInto(const QString& FileName, TECXMLParser& Before);
    // Empties the tree and frees its nodes, in steps of long work.
    void ClearNodes();
    // Opens every node that has children (the tree's "expand all").
    void ExpandAllNodes();
    QString TemplateFolder() const;
    TToolHost* m_host;
    QList<QTreeWidgetItem*> m_nodes;
    mutable QHash<QByteArray, int> m_addressIndex; // address text -> first node
    int m_stateBatch = 0;                          // open TStateBatch scopes
};

extern TParsFrm* ParsFrm;
