// The command manager's side of the drop-down pickers: what they list, where they drop, what a
// pick opens, the picker commands of the command range and the drawing tree they show.
#include "shell/CmdMgrPickers.h"

#include "model/drawing/SorbelDwg.h"
#include "foundation/PathFns.h"
#include "foundation/SbvPrefs.h"
#include "foundation/TreeNode.h"
#include "model/doxels/SbvDox.h"
#include "model/projects/SbvProj.h"
#include "shell/CmdMgr.h"
#include "shell/DwgViewWnd.h"
#include "shell/EstimatingLink.h"
#include "shell/ShellIds.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/ViewNotify.h"
#include "shell/XEditPage.h"

#include <QFileInfo>
#include <QFont>
#include <QHash>

#include <algorithm>
#include <iterator>

namespace {

// The list sizes the command manager keeps, by picker.
constexpr CSbvCmdMgr::DropList kSizeOf[] = {CSbvCmdMgr::DropDwgList, CSbvCmdMgr::DropPageList,
                                            CSbvCmdMgr::DropProjList, CSbvCmdMgr::DropDwgTree,
                                            CSbvCmdMgr::DropProjTree};

// BuildDwgTree joins folder names with this character and hands the same one to BuildFromItems, so
// the paths it reports and the tree's levels split at the same places.
constexpr QChar kTreeSep = QLatin1Char('/');

// Null when there is no document or the document holds no drawing, so callers test the result
// before use.
CSorbelDwg* OpenDwgOfDoc()
{
    const CSorbelDoc* doc = GetSorbelDoc();
    return doc ? doc->GetDwg() : nullptr;
}

// The names of the nodes from the node (its own when it has one) down to the drawing's item.
bool PathToDwg(const CRTreeNode& node, const CSbvDwgTag* dwg, QStringList& names)
{
    // A nameless node adds nothing, which keeps empty parts out of the joined path.
    if (!node.name.isEmpty())
        names.push_back(node.name);
    for (const auto& item : node.items)
        if (item->data == dwg)
            return true;
    // A match returns at once with names left as they stand, so on success they hold the way down
    // to the drawing.
    for (const auto& child : node.children)
        if (PathToDwg(*child, dwg, names))
            return true;
    // A dead end takes its own name back before the next sibling is tried: after a failed search
    // in A, a hit in B gives "B" and not "A/B".
    if (!node.name.isEmpty())
        names.pop_back();
    return false;
}

}  // namespace

CSbvCmdMgrPickers::CSbvCmdMgrPickers(CSbvCmdMgr& mgr) : m_mgr(mgr) {}

CSbvCmdMgrPickers::~CSbvCmdMgrPickers()
{
    // The managers point at the containers: they go first.
    m_shown = nullptr;
    for (auto& picker : m_pickers)
        picker.reset();
}

// Builds both containers and all five pickers on first need. The containers come first because
// each picker is given a raw pointer to one of them.
void CSbvCmdMgrPickers::Create()
{
    // The list container stands for the whole set: everything below is made in the same run, so
    // one test is enough.
    if (m_listCont)
        return;
    // The containers send the accept and cancel commands of the command range.
    m_listCont = std::make_unique<CRDropContList>(RCmd::PickerCancel, RCmd::PickerAccept);
    m_treeCont = std::make_unique<CRDropContTree>(RCmd::PickerCancel, RCmd::PickerAccept);
    m_listCont->setObjectName(QStringLiteral("DropContList"));
    m_treeCont->setObjectName(QStringLiteral("DropContTree"));
    const QFont font = ListFont(false);
    m_listCont->CreatePopup(this, &font, 0);
    m_treeCont->CreatePopup(this, &font, 0);
    // The three lists share one container and the two trees the other, so a picker has to close
    // before another can use its popup.
    m_pickers[PickDwgList] = std::make_unique<CRDropMgrListDoc>(m_listCont.get(), this);
    m_pickers[PickPageList] = std::make_unique<CRDropMgrListPage>(m_listCont.get(), this);
    m_pickers[PickProjList] = std::make_unique<CRDropMgrListProj>(m_listCont.get(), this);
    m_pickers[PickDwgTree] = std::make_unique<CRDropMgrTreeDoc>(m_treeCont.get(), this);
    m_pickers[PickProjTree] = std::make_unique<CRDropMgrTreeProj>(m_treeCont.get(), this);
    // kSizeOf is indexed by Picker and must keep the order of that enum: PickDwgTree is 3, and
    // kSizeOf[3] is DropDwgTree.
    for (int n = 0; n < PickCount; ++n) {
        const CSbvCmdMgr::RDropSize& size = m_mgr.GetDropSize(kSizeOf[n]);
        m_pickers[n]->m_nWidth = size.cx;
        m_pickers[n]->m_nHeight = size.cy;
    }
}

// Takes a real picker only. PickCount is one past the end of the array, and the index is not
// checked.
CRDropMgr& CSbvCmdMgrPickers::Get(Picker which)
{
    Create();
    return *m_pickers[which];
}

CRDropContList& CSbvCmdMgrPickers::GetListCont()
{
    Create();
    return *m_listCont;
}

CRDropContTree& CSbvCmdMgrPickers::GetTreeCont()
{
    Create();
    return *m_treeCont;
}

// PickCount means not found, which KeepSize takes as nothing to store. The argument must not be
// null, since before Create has run the empty slots would match it.
CSbvCmdMgrPickers::Picker CSbvCmdMgrPickers::IndexOf(const CRDropMgr* picker) const
{
    for (int n = 0; n < PickCount; ++n) {
        if (m_pickers[n].get() == picker)
            return Picker(n);
    }
    return PickCount;
}

void CSbvCmdMgrPickers::Show(Picker which)
{
    CRDropMgr& picker = Get(which);
    if (!CanLeaveDwgView() || !picker.CanOpen()) {
        m_shown = nullptr;
        return;
    }
    // Another picker of the same container is still open: it gives way.
    if (m_shown && m_shown != &picker)
        m_shown->Close(false);
    // Set before Open, so whatever runs during the opening already finds this picker as the shown
    // one.
    m_shown = &picker;
    picker.Open();
}

void CSbvCmdMgrPickers::KeepSize(Picker which)
{
    if (which == PickCount)
        return;
    const CRDropMgr& picker = *m_pickers[which];
    // A width or height of zero or less leaves the stored size as it was.
    if (picker.m_nWidth > 0 && picker.m_nHeight > 0)
        m_mgr.SetDropSize(kSizeOf[which], {picker.m_nWidth, picker.m_nHeight});
}

// Shared by Accept and Cancel. The returned pointer stays valid after the close because m_pickers
// owns the picker; closing only hides its popup from this class's view.
CRDropMgr* CSbvCmdMgrPickers::CloseShown()
{
    CRDropMgr* picker = m_shown;
    // Cleared before Close, so a second accept or cancel that arrives during or after the close
    // finds nothing to do.
    m_shown = nullptr;
    if (picker) {
        KeepSize(IndexOf(picker));
        picker->Close(false);
    }
    return picker;
}

// The picker is closed and its size stored before OnPick runs, so the pick acts with m_shown
// already null and may lead to another picker being shown.
void CSbvCmdMgrPickers::Accept()
{
    if (CRDropMgr* picker = CloseShown())
        picker->OnPick();
}

void CSbvCmdMgrPickers::Cancel() { CloseShown(); }

void CSbvCmdMgrPickers::ClearTreeCaches(bool dwgTree, bool projTree)
{
    // Before Create there are no pickers and so no kept texts; clearing does not build them.
    if (!m_listCont)
        return;
    // The cast relies on Create, which puts tree pickers into these two slots. A change of what it
    // stores there must keep that true.
    if (dwgTree)
        static_cast<CRDropMgrPickTree&>(*m_pickers[PickDwgTree]).m_strExpansion.clear();
    if (projTree)
        static_cast<CRDropMgrPickTree&>(*m_pickers[PickProjTree]).m_strExpansion.clear();
}

// The command comes back through the command range, where the handlers set in AddPickerCommands
// call Accept or Cancel.
void CSbvCmdMgrPickers::OnDropCommand(int command)
{
    // The popup is still inside its own event handling: the pick runs from the queue.
    PostMainCommand(command);
}

const RImageList* CSbvCmdMgrPickers::GetDwgStatusImages()
{
    if (!m_dwgImagesLoaded) {
        // Set before the load, so the images are tried once only, whatever the outcome, and later
        // calls return the same list.
        m_dwgImagesLoaded = true;
        LoadDwgStatusImages(&m_dwgImages);
    }
    return &m_dwgImages;
}

QFont CSbvCmdMgrPickers::ListFont(bool bold)
{
    const CSbvPrefs* prefs = GetAppPrefs();
    QFont font(QStringLiteral("Tahoma"));
    // Without preferences the size is 9 points, as with small tool-bar images.
    font.setPointSize(!bold && prefs && prefs->IsToolbar24() ? 11 : 9);
    if (bold)
        font.setWeight(QFont::DemiBold);
    return font;
}

void CSbvCmdMgrPickers::GetDwgBtnRect(RECT& rect) { rect = m_mgr.GetDwgCtlRect(); }

void CSbvCmdMgrPickers::GetPageBtnRect(RECT& rect) { rect = m_mgr.GetPageCtlRect(); }

void CSbvCmdMgrPickers::GetProjBtnRect(RECT& rect) { rect = m_mgr.GetProjCtlRect(); }

int CSbvCmdMgrPickers::GetDwgEntries(std::vector<RPickEntry>& entries)
{
    // Two drawings of one name are told apart by their files.
    QHash<QString, int> named;
    // The first pass counts visible names only, so a drawing whose sole namesake is hidden keeps
    // its plain name.
    for (const auto& record : m_mgr.GetDwgs()) {
        if (!record->Hidden)
            ++named[record->Desc];
    }
    for (const auto& record : m_mgr.GetDwgs()) {
        if (record->Hidden)
            continue;
        QString text = record->Desc;
        // Two drawings named "Plan" with the files a.pdf and b.pdf are listed as "Plan (a.pdf)"
        // and "Plan (b.pdf)"; one without a file keeps the bare name.
        if (named.value(text) > 1 && !record->DocFile.isEmpty())
            text = QStringLiteral("%1 (%2)").arg(text, QFileInfo(record->DocFile).fileName());
        entries.push_back({text, GetDwgTagIcon(record->GetStatus()), record.get(), record->DocID, {}});
    }
    return m_mgr.GetHiddenDwgCount();
}

int CSbvCmdMgrPickers::BuildDwgTree(CRTreeNode& root, QString& openPath, QString& openName)
{
    // The manager takes the name before the path, the reverse of this method's parameters. Both
    // are strings, so the compiler would not notice a swap.
    m_mgr.BuildDwgTree(root, false, &openName, &openPath);
    return m_mgr.GetHiddenDwgCount();
}

const void* CSbvCmdMgrPickers::GetOpenDwg() { return m_mgr.GetCurDwgRec(); }

// Returns false and leaves pages untouched when no drawing is open. The names stay empty unless
// the drawing has page names.
bool CSbvCmdMgrPickers::GetOpenDwgPages(RPickPages& pages)
{
    const CSorbelDwg* dwg = OpenDwgOfDoc();
    if (!dwg)
        return false;
    pages.count = dwg->GetPageCount();
    pages.current = dwg->GetImgPage();
    if (dwg->HasPageNames()) {
        for (int p = 0; p < pages.count; ++p)
            pages.names << dwg->GetPageName(p);
    }
    const RDwgVals& vals = dwg->GetVals();
    pages.hasId = !vals.ID.isEmpty();
    // The count is held at zero or more because a negative one would turn into a huge size in the
    // conversion.
    pages.hasDox.assign(size_t(std::max(pages.count, 0)), false);
    for (const auto& dox : dwg->GetDoxs()) {
        const int page = dox->GetVals().Page;
        // Pages count from 0, and entries outside the drawing are passed over: with 3 pages, items
        // on pages 0, 2 and 5 give true, false, true.
        if (page >= 0 && page < pages.count)
            pages.hasDox[size_t(page)] = true;
    }
    pages.remoteNew = !vals.NxtRemID.isEmpty() || vals.NewPost != 0;
    pages.remDelete = vals.RemDelete;
    return true;
}

int CSbvCmdMgrPickers::GetProjEntries(std::vector<RPickEntry>& entries)
{
    // The -1 stands where the drawing entries pass their icon. The folder fills the last field,
    // which drawings leave empty.
    for (const auto& proj : m_mgr.GetProjList())
        entries.push_back({proj->Desc, -1, proj.get(), proj->ProjID, proj->Folder});
    return m_mgr.GetHiddenProjCount();
}

QString CSbvCmdMgrPickers::GetOpenProjId() { return m_mgr.IsProjOpen() ? m_mgr.GetCurProjId() : QString(); }

void CSbvCmdMgrPickers::OpenDwg(void* dwg)
{
    // The entry's record may have gone with a reload of the list since the picker filled.
    for (const auto& record : m_mgr.GetDwgs()) {
        // The pointer is only compared, not followed, so a stale one matches no record and nothing
        // opens. Returning right after the open keeps the loop from going on over a list the open
        // may have changed.
        if (record.get() == dwg) {
            m_mgr.OpenDwgFromList(*record);
            return;
        }
    }
}

void CSbvCmdMgrPickers::GoToPage(int page) { m_mgr.GoToPage(page); }

void CSbvCmdMgrPickers::OpenProjById(const QString& id)
{
    if (!id.isEmpty())
        m_mgr.OpenProject(id, true, true, true, true);
}

void CSbvCmdMgrPickers::PostMainCommand(int command)
{
    // Without a main frame the command is dropped.
    if (CMainFrame* frame = GetMainFrame())
        frame->PostCommand(UINT(command));
}

// --- the drawing tree -------------------------------------------------------------------------

const CSbvLabelMgr* CSbvCmdMgr::TreeLabelMgr() const
{
    // A label manager that belongs to another project counts as none, so its folders do not show
    // in this project's tree.
    return m_labelMgr && m_labelMgr->ProjID == GetCurProjId() ? m_labelMgr.get() : nullptr;
}

// Gives each listed drawing a folder path, builds the file tree from those paths and adds the
// label manager's folders if there is one. The outputs are written only when the open drawing is
// found, so callers set their defaults first. m_proj must be set.
void CSbvCmdMgr::BuildDwgTree(CRTreeNode& node, bool doxOnly, QString* outName, QString* outPath) const
{
    node.Clear();
    // With a synchroniser the plan room's drawings sit in its folders: no placeholders of them.
    const CSbvLabelMgr* labels = TreeLabelMgr();
    const QString folder = MakeCanonicalPath(m_proj->Folder);
    CRTreeItemArray items;
    bool placed = false;
    CSbvProjDBMgr* db = doxOnly ? CSbvProjDBMgr::Find() : nullptr;
    for (const auto& record : m_dwgs) {
        // With doxOnly a drawing needs an open project database that has doxes for it; without
        // such a database the list stays empty.
        if (record->Hidden || (doxOnly && !(db && db->IsOpen() && db->HasDoxes(record->DocID))))
            continue;
        QString path;
        // A plan room's drawing fetched into a temporary file is no file of the project yet.
        if (record->DocFile.isEmpty() || record->Temporary || record->DocID.isEmpty()) {
            if (labels)
                continue;
            path = QStringLiteral("Planroom Folders");
            if (const CSbvDwgSource* source = record->GetSource(); source && !m_proj->RemoteID.isEmpty()) {
                QString sub = source->GetSubFolder();
                // A subfolder "A\B" becomes "Planroom Folders/A/B", so each part makes its own
                // level.
                sub.replace(QLatin1Char('\\'), kTreeSep);
                if (!sub.isEmpty())
                    path += kTreeSep + sub;
            }
        } else {
            QString fileFolder = MakeCanonicalPath(record->DocFile);
            StripPathName(fileFolder);
            // With the project folder "C:/Jobs/A", a file folder "C:/Jobs/A/Set1" becomes "
            // Project Folder/Set1". A folder outside the project keeps its full path.
            if (folder.isEmpty() || !PathStartsWith(folder, fileFolder)) {
                path = fileFolder;
            } else {
                // The leading blank sorts the project's own folder first.
                path = QStringLiteral(" Project Folder") + fileFolder.mid(folder.size());
            }
        }
        if (record.get() == m_curDwg) {
            placed = true;
            if (outName)
                *outName = record->Desc;
            if (outPath)
                *outPath = path;
        }
        // The record pointer is the item's data, the value PathToDwg compares to find a drawing.
        items.push_back(std::make_unique<CRTreeItem>(GetDwgTagIcon(record->GetStatus()), record->Desc, record.get(), path));
    }
    if (!labels) {
        node.BuildFromItems(items, kTreeSep);
        return;
    }
    const auto icon = [](const CSbvDwgTag& dwg) { return GetDwgTagIcon(dwg.GetStatus()); };
    // With no items of its own the tree needs no split, so the label folders go straight into the
    // root.
    if (items.empty()) {
        labels->BuildTree(node, icon);
    } else {
        auto files = std::make_unique<CRTreeNode>();
        files->BuildFromItems(items, kTreeSep);
        // A named file node stays as a child so that its name shows. A nameless one is only a
        // wrapper, so its children and items move up to the root.
        if (!files->name.isEmpty()) {
            node.children.push_back(std::move(files));
        } else {
            files->MoveChildrenTo(node);
            std::move(files->items.begin(), files->items.end(), std::back_inserter(node.items));
        }
        node.children.push_back(std::make_unique<CRTreeNode>());
        labels->BuildTree(*node.children.back(), icon);
    }
    // The open drawing of the plan room: the first of its folders leads to it.
    QStringList names;
    // Searched only when the loop has not met the open drawing, as its path is known otherwise.
    // Names "Plans" and "Level 1" come out as "Plans/Level 1".
    if (m_curDwg && !placed && PathToDwg(node, m_curDwg, names)) {
        if (outName)
            *outName = m_curDwg->Desc;
        if (outPath)
            *outPath = names.join(kTreeSep);
    }
}

// --- the command manager's picker commands ------------------------------------------------------

CSbvCmdMgrPickers& CSbvCmdMgr::GetPickers()
{
    if (!m_pickers)
        m_pickers = std::make_unique<CSbvCmdMgrPickers>(*this);
    return *m_pickers;
}

void CSbvCmdMgr::ClearTreeCaches(bool dwgTree, bool projTree)
{
    // Uses the field and not GetPickers, so clearing does not create the pickers.
    if (m_pickers)
        m_pickers->ClearTreeCaches(dwgTree, projTree);
}

void CSbvCmdMgr::ToggleHideAssigned()
{
    CSorbelDwg* dwg = OpenDwgOfDoc();
    if (!dwg)
        return;
    // The state is read from the class and not from this drawing, so it is not tied to the one
    // open now.
    dwg->SetHideExtAsnDox(CSorbelDwg::GetHideExtAsnDox() ? 0 : 1);
    if (CSorbelDoc* doc = GetSorbelDoc(); doc && doc->GetView().GetDwgWnd())
        doc->GetView().GetDwgWnd()->Repaint();
}

void CSbvCmdMgr::AddPickerCommands()
{
    // Each handler holds its own copy of the picker index, and the pickers are made only when a
    // command first runs.
    const auto show = [this](CSbvCmdMgrPickers::Picker which) {
        return [this, which](UINT) { GetPickers().Show(which); };
    };
    // No drawing counts as 0 pages, so the page comparisons below fail without a test of their
    // own.
    const auto pageCount = [] {
        const CSorbelDwg* dwg = OpenDwgOfDoc();
        return dwg ? dwg->GetPageCount() : 0;
    };
    m_rangeCmds.On(RCmd::DwgList, show(CSbvCmdMgrPickers::PickDwgList),
                   [this](RCmdUI& ui) { ui.Enable(ViewCanEdit() && !m_dwgs.empty()); });
    m_rangeCmds.On(RCmd::DwgTree, show(CSbvCmdMgrPickers::PickDwgTree),
                   [this](RCmdUI& ui) { ui.Enable(ViewCanEdit() && m_projOpen && m_dwgs.size() > 1); });
    // This state function also keeps the page edit in step, touching it only when its state
    // differs.
    m_rangeCmds.On(RCmd::PageList, show(CSbvCmdMgrPickers::PickPageList), [this, pageCount](RCmdUI& ui) {
        const bool enable = ViewCanEdit() && pageCount() >= 2;
        ui.Enable(enable);
        // The page edit beside the button takes typed pages on the same terms.
        if (CXEditPage* edit = GetPageEdit(); edit && edit->isEnabled() != enable)
            edit->SetEnable(enable);
    });
    // The page typed into the page edit; the worksheet window has its say first.
    m_rangeCmds.On(RCmd::GoToTypedPage, [this](UINT) {
        const CXEditPage* edit = GetPageEdit();
        const CSorbelDwg* dwg = OpenDwgOfDoc();
        // CanLeaveItemTree is asked last, so the worksheet window is consulted only when the typed
        // page differs from the shown one.
        if (edit && dwg && edit->GetPage() != dwg->GetImgPage() && CanLeaveItemTree())
            GoToPage(edit->GetPage());
    });
    // Hidden projects count too, so the list can still be opened when every project is hidden.
    const auto projListState = [this](RCmdUI& ui) {
        ui.Enable(ViewNoDlgOpen() && (!m_projs.empty() || m_hiddenProjCount > 0));
    };
    m_rangeCmds.On(RCmd::ProjList, show(CSbvCmdMgrPickers::PickProjList), projListState);
    m_rangeCmds.On(RCmd::ProjListOpen, show(CSbvCmdMgrPickers::PickProjList), projListState);
    m_rangeCmds.On(RCmd::ProjTree, show(CSbvCmdMgrPickers::PickProjTree),
                   [this](RCmdUI& ui) { ui.Enable(ViewNoDlgOpen() && m_projs.size() > 1); });
    // A close command that arrives before any picker exists must not create the set, hence the
    // test of the field.
    m_rangeCmds.On(RCmd::PickerAccept, [this](UINT) {
        if (m_pickers)
            m_pickers->Accept();
    });
    m_rangeCmds.On(RCmd::PickerCancel, [this](UINT) {
        if (m_pickers)
            m_pickers->Cancel();
    });

    m_rangeCmds.On(RCmd::RotateDwg, [this](UINT) { ShowRotateDwgMenu(); }, [](RCmdUI& ui) {
        const CSbvViewNotify* notify = CSbvViewNotify::GetHead();
        const WORD mask = notify ? notify->GetDlgMask() : 0;
        // Any mask bit within 0xDFE7 disables the command, while 0x2000, 0x0010 and 0x0008 do not:
        // a mask of 0x0018 leaves it enabled, 0x0001 does not. Without a notifier the mask is 0.
        ui.Enable(OpenDwgOfDoc() && (mask & 0xDFE7) == 0);
    });
    m_rangeCmds.On(RCmd::RotateGroup, [this](UINT) { ShowRotateGroupMenu(); }, [this, pageCount](RCmdUI& ui) {
        // A drawing of one page is enough while a project is open; without a project it takes at
        // least two pages.
        ui.Enable(ViewNoDlgOpen() && OpenDwgOfDoc() && (pageCount() > 1 || m_projOpen));
    });
    m_rangeCmds.On(RCmd::HideAssigned, [this](UINT) { ToggleHideAssigned(); }, [this](RCmdUI& ui) {
        const CSbvPrefs* prefs = GetAppPrefs();
        ui.Enable(OpenDwgOfDoc() && prefs && prefs->IsDideduRegistered() && !GetCurProjId().isEmpty());
        ui.SetCheck(CSorbelDwg::GetHideExtAsnDox() ? 1 : 0);
    });
    // The handler repeats the project test of its state function because it dereferences m_proj
    // and can run after that state was last computed.
    m_rangeCmds.On(
        RCmd::StartBridge,
        [this](UINT) {
            if (m_projOpen && m_proj)
                StartEstimatingLink(*m_proj);
        },
        [this](RCmdUI& ui) { ui.Enable(ViewNoDlgOpen() && m_projOpen && m_proj); });
}
