// The extra drawing windows of the main drawing window: opening, saving and restoring them per
// user and project ("DlgDwg%d/PosDwgVw"), and the notices of deleted drawings.
#include "projects/dwgwnd/DlgDwgMgr.h"

#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "foundation/AppCmds.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ValueList.h"
#include "foundation/widgets/WndPlacement.h"
#include "projects/dwgwnd/DlgDwg.h"
#include "model/doxels/SbvDox.h"
#include "model/projects/SbvDwgTag.h"

namespace {

// Keeps the extra drawing windows of one project and passes record and doxel changes on to them.
// Hooks chained into the main window drive it: a project change reaches SetProject, which saves
// and closes the old windows and rebuilds the new project's from numbered preference slots. A
// window's index in m_wnds is its slot number when saved. Drawing records are cached on first use
// and dropped together when the list or the project changes.
CSbvProjDBMgr* OpenDb()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    return db && db->IsOpen() ? db : nullptr;
}

QString SlotName(int number) { return FormatPrefName(RProjPref::DlgDwgN_PosDwgVw, number); }

}  // namespace

void ConnectDlgDwgMgr(CRDlgDwgMgr& mgr)
{
    // The lookup holds a reference, so the manager must outlive the hooks or the hooks must be
    // reset first.
    ConnectDlgDwgMgr([&mgr] { return &mgr; });
}

void ConnectDlgDwgMgr(std::function<CRDlgDwgMgr*()> find)
{
    RDwgToolWndHooks& hooks = GetDwgToolWndHooks();
    // The earlier hook is moved into the new one before the assignment replaces it, so connecting
    // adds to the chain. The lookup runs at each call and may find no manager.
    hooks.followProject = [find, before = std::move(hooks.followProject)](const QString& projId) {
        if (before)
            before(projId);
        if (CRDlgDwgMgr* mgr = find())
            mgr->SetProject(projId);
    };
    hooks.finishEdits = [find, before = std::move(hooks.finishEdits)](QWidget* skip) {
        CRDlgDwgMgr* mgr = find();
        // A refusal by the earlier hook ends the call before any extra window is asked.
        return (!before || before(skip)) && (!mgr || mgr->EndEditsExcept(skip));
    };
    hooks.commands = [find, before = std::move(hooks.commands)](UINT id, int code, RCmdUI* ui) {
        CRDlgDwgMgr* mgr = find();
        // Here the manager goes first; an id it doesn't know falls through to the earlier hook.
        return (mgr && mgr->OnCmdMsg(id, code, ui)) || (before && before(id, code, ui));
    };
}

CRDlgDwgMgr::CRDlgDwgMgr(CRWndDwg& main) : m_main(main) {}

// Closes without writing slots; positions are saved only when SetProject leaves a project.
CRDlgDwgMgr::~CRDlgDwgMgr() { CloseAll(false); }

CRDlgDwg* CRDlgDwgMgr::OpenNew()
{
    if (m_projId.isEmpty())
        return nullptr;
    m_wnds.push_back(std::make_unique<CRDlgDwg>(*this, m_main.window()));
    CRDlgDwg* wnd = m_wnds.back().get();
    WINDOWPLACEMENT place;
    CSbvPrefs* prefs = GetAppPrefs();
    // The last placement comes from the user's preferences, not from a project slot; without one
    // the window is simply shown.
    if (prefs && prefs->ReadWndPlace(RPref::DlgDwgXtra_WndPlace, place, TRUE))
        SetWindowPlacement(wnd, place);
    else
        wnd->show();
    return wnd;
}

BOOL CRDlgDwgMgr::OnCmdMsg(UINT id, int code, RCmdUI* ui)
{
    if (id != RCmd::ExtraDwgWnd)
        return FALSE;
    const CSorbelDwg* dwg = m_main.GetDwg();
    // Worked out for both codes, so a command sent without a prior update still opens nothing when
    // the main window has no project drawing. The id counts as handled either way.
    const bool projDwg = dwg && !dwg->GetProjID().isEmpty();
    if (code == CN_UPDATE_COMMAND_UI) {
        if (ui)
            ui->Enable(projDwg);
    } else if (code == CN_COMMAND && projDwg) {
        OpenNew();
    }
    return TRUE;
}

const std::vector<std::unique_ptr<CSbvDwgTag>>& CRDlgDwgMgr::GetDwgTags(int* hidden)
{
    if (!m_tagsLoaded) {
        m_tags.clear();
        m_hiddenTags = 0;
        if (CSbvProjDBMgr* db = OpenDb(); db && !m_projId.isEmpty()) {
            db->ListDwgTags(m_tags, m_projId, true, false, &m_hiddenTags);
            // Set only after a real read: with no open database or no project the list stays empty
            // and the next call tries again.
            m_tagsLoaded = true;
        }
    }
    if (hidden)
        *hidden = m_hiddenTags;
    return m_tags;
}

const CSbvDwgTag* CRDlgDwgMgr::FindDwgTag(const QString& dwgId)
{
    using RTagList = std::vector<std::unique_ptr<CSbvDwgTag>>;
    // GetDwgTags loads the shown records first, then the records looked up earlier are searched.
    // Results point into these lists and end with the next OnDwgListChanged or project change.
    for (const RTagList* list : {&GetDwgTags(), static_cast<const RTagList*>(&m_others)})
        for (const auto& tag : *list)
            if (tag->DocID == dwgId)
                return tag.get();
    // A hidden drawing is still the project's (a named view may show it).
    CSbvProjDBMgr* db = OpenDb();
    auto tag = std::make_unique<CSbvDwgTag>();
    // The project check keeps foreign drawings out: with project "5" current, "6.1" gives null
    // even though its row loads.
    if (!db || dwgId.isEmpty() || db->LoadDwgTag(dwgId, *tag) != 1 || tag->ProjID != m_projId)
        return nullptr;
    m_others.push_back(std::move(tag));
    return m_others.back().get();
}

bool CRDlgDwgMgr::CanSwitchAll() { return EndEditsExcept(nullptr); }

bool CRDlgDwgMgr::EndEditsExcept(QWidget* skip)
{
    for (const auto& wnd : m_wnds) {
        if (wnd.get() == skip)
            continue;
        RDwgEditor* editor = wnd->GetView().PeekDoxEd();
        // Windows asked before a refusal have already finished their edits; a window without an
        // editor has nothing to refuse.
        if (editor && !editor->FinishSubEditor())
            return false;
    }
    return true;
}

void CRDlgDwgMgr::OnDwgDeleted(const QString& dwgId)
{
    // Dropped before the list is renewed, so UpdateDwgTag finds these windows already without the
    // deleted drawing.
    for (const auto& wnd : m_wnds)
        if (wnd->GetDwg() && wnd->GetDwg()->GetID() == dwgId)
            wnd->DropDwg();
    OnDwgListChanged();
}

void CRDlgDwgMgr::OnDwgListChanged()
{
    // Windows keep copies of their records: the list is dropped and each reads its own anew.
    m_tags.clear();
    m_others.clear();
    m_tagsLoaded = false;
    for (const auto& wnd : m_wnds)
        wnd->UpdateDwgTag();
}

bool CRDlgDwgMgr::IsSource(const CRDlgDwg& wnd, const QWidget* source)
{
    // A notice may name the window or its view as source; a null source matches no window, so all
    // are updated.
    return source && (source == &wnd || source == &wnd.GetView());
}

void CRDlgDwgMgr::OnDoxAdded(const QWidget* source, const QString& doxId, const QString& dwgId)
{
    CSbvProjDBMgr* db = OpenDb();
    for (const auto& wnd : m_wnds) {
        CSorbelDwg* dwg = wnd->GetDwg();
        // The FindDoxById test keeps a doxel from being added twice.
        if (!db || !dwg || IsSource(*wnd, source) || dwg->GetID() != dwgId || dwg->FindDoxById(doxId))
            continue;
        if (std::unique_ptr<CSbvDox> dox = db->LoadDox(doxId, 0, 3)) {
            dwg->AddDoxUpdated(std::move(dox));
            wnd->GetView().viewport()->update();
        }
    }
}

void CRDlgDwgMgr::OnDoxDeleted(const QString& doxId, const QString& dwgId)
{
    for (const auto& wnd : m_wnds) {
        CSorbelDwg* dwg = wnd->GetDwg();
        if (!dwg || dwg->GetID() != dwgId || !dwg->DeleteDoxById(doxId))
            continue;
        // The editor hears of it only after the doxel has left the drawing, and only in windows
        // that held it.
        if (RDwgEditor* editor = wnd->GetView().PeekDoxEd())
            editor->OnDoxDeleted(doxId);
        wnd->GetView().viewport()->update();
    }
}

void CRDlgDwgMgr::OnDoxChanged(const QWidget* source, const QString& doxId)
{
    for (const auto& wnd : m_wnds) {
        CSorbelDwg* dwg = wnd->GetDwg();
        if (IsSource(*wnd, source) || !dwg)
            continue;
        CRWndDwgLt& view = wnd->GetView();
        dwg->ReloadDoxsById(doxId, [&view](const RECT* rect) {
            // A null rectangle repaints the whole view.
            if (rect)
                view.InvalidateDwgRect(*rect);
            else
                view.viewport()->update();
        });
    }
}

void CRDlgDwgMgr::SavePos(int number, const CRDlgDwg& wnd)
{
    CSbvProjDBMgr* db = OpenDb();
    if (!db || !wnd.GetDwg())
        return;
    WINDOWPLACEMENT place;
    GetWindowPlacement(const_cast<CRDlgDwg*>(&wnd), &place);
    const QRect frame = wnd.geometry();
    QString list;
    // SetProject reads the fields back in this same order: drawing ID, placement, view text,
    // rectangle.
    AppendListStr(list, wnd.GetDwg()->GetID());
    AppendListWndPlace(list, place);
    AppendListStr(list, wnd.GetViewText());
    // Right and bottom are exclusive, unlike QRect's own: left 10 and width 400 give 410, where
    // QRect::right() is 409.
    AppendListRect(list, RECT{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()});
    db->SetProjPref(m_projId, SlotName(number), list, true);
}

void CRDlgDwgMgr::Remove(CRDlgDwg* wnd)
{
    for (auto it = m_wnds.begin(); it != m_wnds.end(); ++it) {
        if (it->get() != wnd)
            continue;
        // Must precede the erase, since the count names the slot: closing any of three windows
        // deletes slot 2, and the next save writes the other two to slots 0 and 1.
        if (CSbvProjDBMgr* db = OpenDb())
            db->DeleteProjPref(m_projId, SlotName(int(m_wnds.size()) - 1), true);
        // The window is in its own close handler: it goes once that has returned.
        it->release()->deleteLater();
        m_wnds.erase(it);
        return;
    }
}

void CRDlgDwgMgr::CloseAll(bool save)
{
    for (size_t i = 0; i < m_wnds.size(); ++i) {
        // Saved before DropDwg, because SavePos needs the window's drawing.
        if (save)
            SavePos(int(i), *m_wnds[i]);
        m_wnds[i]->DropDwg();
    }
    m_wnds.clear();
}

void CRDlgDwgMgr::SetProject(const QString& projId)
{
    if (projId == m_projId)
        return;
    // Runs while m_projId still names the old project, which is where SavePos writes the slots.
    if (!m_projId.isEmpty())
        CloseAll(true);
    m_tags.clear();
    m_others.clear();
    m_tagsLoaded = false;
    m_projId = projId;
    CSbvProjDBMgr* db = OpenDb();
    if (m_projId.isEmpty() || !db)
        return;
    QString list;
    // Slots are read from 0 up to the first one missing.
    for (int n = 0; db->GetProjPref(m_projId, SlotName(n), list, true) == 1; ++n) {
        qsizetype pos = 0;
        const QString dwgId = ReadListStr(list, pos);
        WINDOWPLACEMENT place;
        ReadListWndPlace(list, pos, place, true);
        const QString view = ReadListStr(list, pos);
        RECT rect{};
        ReadListRect(list, pos, rect);
        const CSbvDwgTag* tag = list.isEmpty() ? nullptr : FindDwgTag(dwgId);
        // A slot whose drawing can't be found opens no window, and the windows after it move down
        // one index.
        if (!tag)
            continue;
        auto wnd = std::make_unique<CRDlgDwg>(*this, m_main.window());
        wnd->SetViewText(view);
        if (!wnd->ShowDwgTag(*tag))
            continue;
        SetWindowPlacement(wnd.get(), place);
        // The rectangle overrides the placement for a normal window only; a maximized or minimized
        // one keeps its placement.
        if (place.showCmd == SW_SHOWNORMAL && !rect.IsEmpty())
            wnd->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
        wnd->show();
        // Only a window that could show its drawing joins the list; otherwise it is destroyed at
        // the continue above.
        m_wnds.push_back(std::move(wnd));
    }
}
