// The drawing, page and project pickers: what each lists, which entry is current and what a
// pick does, all through the command manager's side of the pickers.
#include "foundation/widgets/DropPickers.h"

#include "foundation/TreeNode.h"
#include "foundation/widgets/ListImgLst.h"

// The zero-based page is shown one-based. With 12 pages, page 1 named "Roof" becomes " 2 - Roof"
// and page 11 without a name becomes "12".
QString PickPageText(int page, int count, const QString& name)
{
    // Padded so that the sorted list keeps the page order.
    const int places = count <= 99 ? 2 : count <= 999 ? 3 : 4;
    // A width in arg pads on the left with spaces, and a space sorts before a digit, so " 2" comes
    // ahead of "12".
    const QString number = QStringLiteral("%1").arg(page + 1, places);
    return name.isEmpty() ? number : number + QStringLiteral(" - ") + name;
}

// Measurements select one of two pictures within each state: a page that has them gets 8 when
// remoteNew is set, 10 for remDelete and 6 otherwise. remoteNew is tested first and so wins when
// both flags are set.
int PickPageIcon(const RPickPages& pages, int page)
{
    if (!pages.hasId)
        return -1;
    // hasDox may be shorter than the page count; a page past its end counts as having no
    // measurements.
    const int m = page >= 0 && size_t(page) < pages.hasDox.size() && pages.hasDox[size_t(page)] ? 1 : 0;
    if (pages.remoteNew)
        return 7 + m;
    if (pages.remDelete)
        return 9 + m;
    return m ? 6 : 2;
}

BOOL LoadDwgStatusImages(RImageList* list)
{
    return ImageListAddBitmap(list, QStringLiteral("Veltrano"), 162, RGB(255, 0, 255), 16);
}

// --- drawings as a list ---------------------------------------------------------------------

void CRDropMgrListDoc::Fill()
{
    CRListImgLst* list = m_pList->GetList();
    list->clear();
    list->SetImageList(m_pHost->GetDwgStatusImages());
    std::vector<RPickEntry> entries;
    const int hidden = m_pHost->GetDwgEntries(entries);
    for (const RPickEntry& e : entries)
        list->AddItem(e.icon, e.text, e.data, false, 0);
    // The null data marks this row for OnPick, which answers it with the full list window instead
    // of opening a drawing.
    if (hidden > 0)
        list->AddItem(-1, QStringLiteral(" <%1 hidden drawings>").arg(hidden), nullptr, false, 0);
}

void CRDropMgrListDoc::SelectCurrent()
{
    // Without an open drawing nothing may be searched for: a null pointer would match the row of
    // hidden drawings, whose data is null too.
    if (const void* open = m_pHost->GetOpenDwg())
        m_pList->GetList()->SelectData(open);
}

void CRDropMgrListDoc::OnPick()
{
    CRListImgLst* list = m_pList->GetList();
    // GetSelData is null both without a selection and on the hidden-drawings row, so the missing
    // selection has to be ruled out first, or it would post the command.
    if (!list->currentItem())
        return;
    if (void* dwg = list->GetSelData())
        m_pHost->OpenDwg(dwg);
    else
        m_pHost->PostMainCommand(CmdDwgListWnd);
}

// --- pages of the open drawing --------------------------------------------------------------

void CRDropMgrListPage::Fill()
{
    CRListImgLst* list = m_pList->GetList();
    list->clear();
    m_pages.clear();
    RPickPages pages;
    // A single page leaves nothing to choose. The list and m_pages both stay empty, which also
    // makes SelectCurrent do nothing.
    if (!m_pHost->GetOpenDwgPages(pages) || pages.count < 2) {
        list->SetImageList(nullptr);
        return;
    }
    m_nCurrent = pages.current;
    list->SetImageList(pages.hasId ? m_pHost->GetDwgStatusImages() : nullptr);
    // Sized once before the loop, because each entry keeps the address of its element; growing the
    // vector while adding could move the elements and leave earlier entries dangling.
    m_pages.resize(size_t(pages.count));
    for (int p = 0; p < pages.count; ++p) {
        m_pages[size_t(p)] = p;
        const QString name = p < pages.names.size() ? pages.names[p] : QString();
        list->AddItem(PickPageIcon(pages, p), PickPageText(p, pages.count, name), &m_pages[size_t(p)], false, 0);
    }
}

void CRDropMgrListPage::SelectCurrent()
{
    // m_nCurrent keeps its earlier value when Fill returns early, so it is checked against the
    // present size of m_pages.
    if (m_nCurrent >= 0 && size_t(m_nCurrent) < m_pages.size())
        m_pList->GetList()->SelectData(&m_pages[size_t(m_nCurrent)]);
}

void CRDropMgrListPage::OnPick()
{
    if (const auto* page = static_cast<const int*>(m_pList->GetList()->GetSelData()))
        m_pHost->GoToPage(*page);
}

// --- projects as a list ---------------------------------------------------------------------

void CRDropMgrListProj::Fill()
{
    CRListImgLst* list = m_pList->GetList();
    list->clear();
    list->SetImageList(nullptr);
    m_projs.clear();
    const int hidden = m_pHost->GetProjEntries(m_projs);
    // By reference, since the address of e becomes the entry's data. m_projs must then stay
    // unchanged until the next Fill, which clears the list first.
    for (RPickEntry& e : m_projs)
        list->AddItem(-1, e.text, &e, false, 0);
    if (hidden > 0)
        list->AddItem(-1, QStringLiteral(" <%1 hidden projects>").arg(hidden), nullptr, false, 0);
}

void CRDropMgrListProj::SelectCurrent()
{
    const QString open = m_pHost->GetOpenProjId();
    for (const RPickEntry& e : m_projs) {
        // Matched by ID rather than by pointer, and an empty ID selects nothing even if an entry's
        // own ID is empty.
        if (!open.isEmpty() && e.id == open) {
            m_pList->GetList()->SelectData(&e);
            return;
        }
    }
}

void CRDropMgrListProj::OnPick()
{
    CRListImgLst* list = m_pList->GetList();
    if (!list->currentItem())
        return;
    if (const auto* e = static_cast<const RPickEntry*>(list->GetSelData()))
        m_pHost->OpenProjById(e->id);
    else
        m_pHost->PostMainCommand(CmdProjListWnd);
}

// --- the tree kinds -------------------------------------------------------------------------

void CRDropMgrPickTree::SaveState()
{
    m_strExpansion = m_pTree->GetTree()->SaveExpansion();
}

void CRDropMgrPickTree::PickWith(int fullListCommand, const std::function<void(void*)>& open)
{
    // Comes before the test for a current item, so the expansion is kept even when nothing gets
    // picked.
    SaveState();
    CRTreeDrop* tree = m_pTree->GetTree();
    if (!tree->currentItem())
        return;
    if (void* data = tree->GetSelData())
        open(data);
    else
        m_pHost->PostMainCommand(fullListCommand);
}

// --- drawings as a folder tree --------------------------------------------------------------

void CRDropMgrTreeDoc::Fill()
{
    CRTreeDrop* tree = m_pTree->GetTree();
    CRTreeNode root;
    // Also sets the open drawing's path and name, which SelectCurrent reads; Fill therefore has to
    // run before it.
    const int hidden = m_pHost->BuildDwgTree(root, m_strOpenPath, m_strOpenName);
    tree->SetImageList(m_pHost->GetDwgStatusImages());
    tree->FillFromNode(root);
    if (hidden > 0)
        new QTreeWidgetItem(tree, QStringList{QStringLiteral("< %1 hidden drawings>").arg(hidden)});
}

void CRDropMgrTreeDoc::SelectCurrent()
{
    CRTreeDrop* tree = m_pTree->GetTree();
    // The saved text can collapse the folders around the open drawing, so it is applied first and
    // SelectPath then expands them again.
    tree->RestoreExpansion(m_strExpansion);
    // Empty parts are dropped, so a path "/North/Site/" and the name "Plan" give North, Site,
    // Plan.
    QStringList parts = m_strOpenPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (m_strOpenName.isEmpty())
        return;
    parts.push_back(m_strOpenName);
    tree->SelectPath(parts);
}

void CRDropMgrTreeDoc::OnPick()
{
    PickWith(CmdDwgListWnd, [this](void* dwg) { m_pHost->OpenDwg(dwg); });
}

// --- projects as a folder tree --------------------------------------------------------------

void CRDropMgrTreeProj::Fill()
{
    m_projs.clear();
    const int hidden = m_pHost->GetProjEntries(m_projs);
    // The sorted items live only during this call, but the data they carry points into m_projs,
    // which lasts until the next Fill.
    CRTreeItemArray items;
    for (RPickEntry& e : m_projs)
        InsertTreeItemSorted(items, e.path, &e, -1, e.text);
    CRTreeDrop* tree = m_pTree->GetTree();
    tree->SetImageList(nullptr);
    tree->FillFromItems(items);
    // Added after FillFromItems, which empties the tree and would remove the row.
    if (hidden > 0)
        new QTreeWidgetItem(tree, QStringList{QStringLiteral("< %1 hidden projects>").arg(hidden)});
}

void CRDropMgrTreeProj::SelectCurrent()
{
    m_pTree->GetTree()->RestoreExpansion(m_strExpansion);
}

void CRDropMgrTreeProj::OnPick()
{
    PickWith(CmdProjListWnd, [this](void* e) { m_pHost->OpenProjById(static_cast<const RPickEntry*>(e)->id); });
}
