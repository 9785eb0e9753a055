// The item import dialog over a selection tree of link states.
#include "worksheet/exchange/DlgItemImp.h"

#include "foundation/MsgBox.h"
#include "guikit/GuiXTree.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"
#include "stores/SbvProjDBMgr.h"
#include "worksheet/tree/DlgItemTree.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The links' pictures by state: a worksheet item (two sheets for one with items under it) with
// the state's mark in its corner; an item the project already has is greyed, with "=".
RImageList ItemLinkImages()
{
    // Pictures are appended in the numeric order of the states from LeafOff to Leaf2On, so a
    // picture's place in the list follows its state's value. Skipping a state in the loop would
    // shift the pictures of those after it.
    RImageList images;
    for (int state = CRXTreeSel::LeafOff; state <= CRXTreeSel::Leaf2On; ++state) {
        QPixmap pic(16, 16);
        // A new pixmap's contents are undefined until it is filled, so this has to come before any
        // painting.
        pic.fill(Qt::transparent);
        QPainter dc(&pic);
        const bool fixed = state == CRXTreeSel::Fixed;
        const bool parent = state == CRXTreeSel::FolderOff || state == CRXTreeSel::FolderOn;
        const QColor ink = fixed ? QColor(150, 150, 150) : QColor(40, 40, 40);
        dc.setPen(ink);
        if (parent) {
            dc.setBrush(QColor(235, 235, 235));
            dc.drawRect(3, 0, 8, 10);
        }
        // Fixed is tested first, so it stays grey wherever it lies in the enum. The >= test relies
        // on the Leaf2 states being the last values.
        dc.setBrush(fixed ? QColor(225, 225, 225) : state >= CRXTreeSel::Leaf2Off ? QColor(220, 235, 255) : QColor(Qt::white));
        dc.drawRect(1, 2, 8, 10);
        dc.drawLine(3, 5, 7, 5);
        dc.drawLine(3, 8, 7, 8);
        dc.setBrush(Qt::white);
        dc.drawRect(8, 8, 7, 7);
        dc.setPen(QPen(ink, 1.6));
        // StateOfImage folds the ticked variants into 1. Partly gets a filled square and Fixed two
        // bars; the rest keep an empty box.
        if (CRXTreeSel::StateOfImage(state) == 1) {
            dc.drawLine(9, 12, 11, 14);
            dc.drawLine(11, 14, 14, 9);
        } else if (state == CRXTreeSel::Partly) {
            dc.fillRect(10, 10, 4, 4, ink);
        } else if (fixed) {
            dc.drawLine(10, 11, 13, 11);
            dc.drawLine(10, 13, 13, 13);
        }
        images << pic;
    }
    return images;
}

}  // namespace

// Takes over the incoming tree. The dialog starts in mode 0, relative to the project; the node
// button is enabled only if an ancestor chain can be built for a selected item.
CDlgItemImp::CDlgItemImp(std::unique_ptr<CSbvItemNodeLink> incoming, const QString& selectedId, const QString& projId,
                         QWidget* parent)
    : QDialog(parent), m_projId(projId), m_incoming(std::move(incoming))
{
    setWindowTitle(QStringLiteral("Import Quantity Worksheet Template"));
    auto* layout = new QVBoxLayout(this);
    m_relProject = new QRadioButton(QStringLiteral("Import Relative to Project"));
    m_relNode = new QRadioButton(QStringLiteral("Import Relative to Node"));
    m_relNode->setEnabled(false);
    m_relProject->setChecked(true);
    layout->addWidget(m_relProject);
    layout->addWidget(m_relNode);
    m_tree = new CRXTreeSel;
    m_tree->SetImages(ItemLinkImages());
    m_tree->setHeaderHidden(true);
    layout->addWidget(m_tree, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Click an item's box to choose it; items already in the project are "
                                                "merged")),
                      1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Add"));
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // clicked, unlike toggled, is not emitted by setChecked, so SetMode can set the buttons itself
    // without being called again.
    connect(m_relProject, &QRadioButton::clicked, this, [this] { SetMode(0); });
    connect(m_relNode, &QRadioButton::clicked, this, [this] { SetMode(1); });

    // States must be matched before Rebuild, because AddItems reads each link's picture from
    // m_states.
    m_states.MatchProject(*m_incoming, m_projId);
    if (!selectedId.isEmpty() && selectedId != projId) {
        m_chain = BuildItemAncestorLinks(selectedId);
        if (m_chain) {
            ClearItemGuids(*m_chain);
            // The deepest link is taken while the chain is still bare. Once SetMode hangs the
            // incoming items under it, the first leaf would be one of those instead.
            m_deepest = m_chain->GetFirstLeaf();
            const CSbvItemNode* item = m_deepest->GetNode();
            m_relNode->setText(QString::asprintf("Import Relative to %s - %s", item->BrkdnCode.toUtf8().constData(),
                                                 item->Desc.toUtf8().constData()));
            m_relNode->setEnabled(true);
        }
    }
    Rebuild();
    m_tree->setFocus();
    resize(460, 420);
}

// Defined here because destroying the owned links needs their complete type, which the header only
// forward-declares.
CDlgItemImp::~CDlgItemImp() = default;

// In mode 1 the incoming children hang under the chain, so the chain is the whole tree to show and
// add; otherwise it is the incoming tree.
CSbvItemNodeLink& CDlgItemImp::ShownRoot() const { return m_mode == 1 && m_chain ? *m_chain : *m_incoming; }

QTreeWidgetItem* CDlgItemImp::ItemOf(const CSbvItemNodeLink* link) const
{
    // The map is keyed by tree item, so finding the item of a link is a linear search.
    for (const auto& [item, l] : m_links) {
        if (l == link)
            return const_cast<QTreeWidgetItem*>(item);
    }
    return nullptr;
}

CSbvItemNodeLink* CDlgItemImp::LinkOf(const QTreeWidgetItem* item) const
{
    // A null item is never a key, so a position with no item under it gives null here.
    const auto it = m_links.find(item);
    return it == m_links.end() ? nullptr : it->second;
}

// Fills the tree depth first and records each item's link. A link without a node is left out
// together with everything below it.
void CDlgItemImp::AddItems(QTreeWidgetItem* parent, CSbvItemNodeLink& link)
{
    for (const auto& child : link.Children()) {
        const CSbvItemNode* node = child->GetNode();
        if (!node)
            continue;
        auto* item = new QTreeWidgetItem(parent, {QStringLiteral("%1  %2").arg(node->BrkdnCode, node->Desc)});
        m_links[item] = child.get();
        m_tree->SetItemImage(item, m_states.Get(child.get()));
        AddItems(item, *child);
    }
}

void CDlgItemImp::Rebuild()
{
    // Clearing the tree deletes its items, so the maps that point at them or at links are emptied
    // in the same step.
    m_tree->clear();
    m_links.clear();
    m_leading.clear();
    CSbvProj proj;
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Get())
        db->GetProj(m_projId, proj);
    auto* root = new QTreeWidgetItem(m_tree, {proj.Desc.isEmpty() ? m_projId : proj.Desc});
    m_tree->SetItemImage(root, CRXTreeSel::Fixed);
    CSbvItemNodeLink& shown = ShownRoot();
    // The top row stands for the project but maps to the shown root, which AddChosen therefore has
    // to skip.
    m_links[root] = &shown;
    AddItems(root, shown);
    root->setExpanded(true);
    // The chain of single children from the root opens and offers to be dissolved.
    for (CSbvItemNodeLink* link = &shown; link->Children().size() == 1;) {
        link = link->Children().front().get();
        // With root > A > B > (C, D), A and B are recorded, and the loop stops at B because it has
        // two children. A single child without children of its own is recorded too.
        m_leading.insert(link);
        if (QTreeWidgetItem* item = ItemOf(link))
            item->setExpanded(true);
    }
}

// The incoming items exist once and are moved, not copied, between the incoming root and the
// deepest chain link. States are then matched again for the new tree, and Rebuild must follow
// since it draws from them.
void CDlgItemImp::SetMode(int mode)
{
    // Repeating the current mode would move the items out of a tree that no longer holds them.
    if (mode == m_mode || (mode == 1 && !m_chain))
        return;
    std::vector<std::unique_ptr<CSbvItemNodeLink>> tops;
    if (mode == 1) {
        m_incoming->TakeChildren(tops);
        m_deepest->AttachUnderFirstLeaf(tops);
        m_mode = 1;
        m_states.MatchProject(*m_chain, m_projId);
    } else {
        m_deepest->TakeChildren(tops);
        for (auto& link : tops)
            m_incoming->AddChildSorted(std::move(link));
        m_mode = 0;
        m_states.MatchProject(*m_incoming, m_projId);
    }
    // Both buttons are set here so that they also agree with the mode when SetMode is called from
    // code.
    m_relProject->setChecked(m_mode == 0);
    m_relNode->setChecked(m_mode == 1);
    Rebuild();
}

// Only links in m_leading qualify, that is, those reached from the root through single children.
// On refusal the tree and the states stay as they were.
bool CDlgItemImp::DeleteMoveChildrenUp(CSbvItemNodeLink* link)
{
    if (!link || !m_leading.count(link))
        return false;
    CSbvItemNodeLink& root = ShownRoot();
    if (link == m_deepest)
        return false;  // the selected item itself stays
    if (!root.Dissolve(link))
        return false;
    // link is not used after this point; Rebuild replaces the maps that still hold it.
    m_states.MatchProject(root, m_projId);
    Rebuild();
    return true;
}

void CDlgItemImp::contextMenuEvent(QContextMenuEvent* e)
{
    // itemAt expects viewport coordinates, while the event carries a global position.
    const QPoint at = m_tree->viewport()->mapFromGlobal(e->globalPos());
    CSbvItemNodeLink* link = LinkOf(m_tree->itemAt(at));
    if (!link || !m_leading.count(link))
        return;
    QMenu menu(this);
    QAction* action = menu.addAction(QStringLiteral("Delete node, move children up"));
    // exec returns null when the menu is dismissed, which never equals the action.
    if (menu.exec(e->globalPos()) == action)
        DeleteMoveChildrenUp(link);
}

int CDlgItemImp::AddChosen()
{
    // The user's clicks live in the tree's pictures, so they are copied into m_states before
    // adding. Fixed is a picture state and is translated to LinkExists.
    for (const auto& [item, link] : m_links) {
        if (link == &ShownRoot())
            continue;
        int state = m_tree->GetSelState(item);
        if (state == CRXTreeSel::Fixed)
            state = LinkExists;
        m_states.Set(link, state, false);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString errors;
    const int added = AddChosenItems(m_projId, m_projId, ShownRoot(), m_states, errors);
    // The normal pointer is restored before the message box opens.
    QApplication::restoreOverrideCursor();
    if (!errors.isEmpty())
        RMessageBox(errors.trimmed(), MB_OK | MB_ICONEXCLAMATION, {}, this);
    return added;
}

int CDlgItemImp::Run(std::unique_ptr<CSbvItemNodeLink> incoming, const QString& selectedId, CDlgItemTree& wnd)
{
    CDlgItemImp dlg(std::move(incoming), selectedId, wnd.GetProjId(), &wnd);
    if (dlg.exec() != QDialog::Accepted)
        return -1;
    const int added = dlg.AddChosen();
    // dlg is still alive after exec, so its tree and states can drive the insertion of rows. The
    // lambda refers to dlg and must not outlive this call.
    if (added > 0)
        wnd.InsertImported(dlg.ShownRoot(), [&dlg](const CSbvItemNodeLink& link) { return dlg.m_states.Get(&link); });
    return added;
}
