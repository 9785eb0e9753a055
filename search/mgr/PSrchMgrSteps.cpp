// The steps of a pattern search on the interface thread: picking the pattern and the search
// area on the drawing, the set-up dialog, the progress dialog, the end of a run and the review.
#include "search/mgr/PSrchMgr.h"

#include "search/mgr/DlgPSrchCurrDwg.h"
#include "search/mgr/DlgPSrchMultDwg.h"
#include "search/mgr/DlgPSrchPat.h"
#include "search/mgr/DlgPSrchProg.h"
#include "search/mgr/DlgPSrchRvw.h"
#include "search/run/PSrchDwgPg.h"
#include "search/run/PSrchSearch.h"

#include "drawing/hints/DlgHint.h"
#include "drawing/window/DwgWndHooks.h"
#include "drawing/window/WndDwg.h"
#include "editing/tools/MsMgrRect.h"
#include "editing/tools/WndToolStack.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/drawing/DwgImg.h"
#include "model/drawing/SorbelDwg.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QTimer>

namespace {

// Drives a search through step codes that OnPost hands to the methods here, whether they come from
// a closing hint, a running search or another step. New patterns and searches wait in
// m_newPatterns and m_newSearches until QueueNew takes them or DiscardNew drops them, and an area
// pick may come in between. A search run at once is held in m_foreground with a progress window,
// and OnDone leads it straight into Review; other searches go through StartWaiting. m_reviewed is
// set from the start of Review to the end of EndReview, which keeps reviews to one at a time.
constexpr int kPatternHint = 357;
constexpr int kAreaHint = 389;
constexpr UINT kPSrchMsg = 1134;

CRWndDwg* Wnd(const RPSrchHost& host) { return host.dwgWnd ? host.dwgWnd() : nullptr; }

// The view notifier's open-dialog bits.
WORD DlgMaskNow()
{
    const RDwgWndHooks& hooks = GetDwgWndHooks();
    // No hook, or a hook with no answer, reads as no dialog open.
    if (hooks.dlgMask)
        if (const std::optional<WORD> mask = hooks.dlgMask())
            return *mask;
    return 0;
}

bool HintOn(const QString& setting)
{
    // Hints are on unless the preference turns them off, also when there are no preferences.
    int on = 1;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(setting, on);
    return on != 0;
}

// A hint's close is step code `command`, run once the hint has gone.
RHintOwner StepOwner()
{
    return [](UINT, UINT command) {
        // The manager is looked up again when the timer fires, since it may have gone by then;
        // only the command is captured.
        QTimer::singleShot(0, qApp, [command] {
            if (CPSrchMgr* mgr = CPSrchMgr::Get(false))
                mgr->OnPost(int(command), nullptr);
        });
    };
}

}  // namespace

// Steps that take no search may be posted with null, but OnProgress and OnDone use theirs without
// a test. An unknown code does nothing.
void CPSrchMgr::OnPost(int code, CPSrchSearch* search)
{
    switch (code) {
    case StepCancelAreaPick: CancelAreaPick(); break;
    case StepAreaPicked: OnAreaPicked(); break;
    case StepEndPatternPick: EndPatternPick(); break;
    case StepDefinePattern: DefinePattern(); break;
    case StepReview: Review(search); break;
    case StepCanceled: OnCanceled(search); break;
    case StepDone: OnDone(search); break;
    case StepStartWithProgress: StartWithProgress(); break;
    case StepProgress: OnProgress(search); break;
    case StepQueueAndStart: QueueAndStart(); break;
    case StepStartPatternPick: StartPatternPick(); break;
    default: break;
    }
}

// One command with several outcomes, tried in order: an open review is told to stop, a foreground
// search gets its progress window raised, and a pick under way is ended. Only when none of these
// holds does a new pick begin.
void CPSrchMgr::StartPatternPick()
{
    if (DlgMaskNow() & DlgReview) {
        if (m_review)
            m_review->StopOnDrawing();
        return;
    }
    if (m_foreground) {
        if (m_progress) {
            m_progress->showNormal();
            m_progress->activateWindow();
        }
        return;
    }
    if (DlgMaskNow() & DlgPatternPick) {
        EndPatternPick();
        return;
    }
    CRWndDwg* wnd = Wnd(PSrchHost());
    if (!wnd || !wnd->GetDwg())
        return;
    // This bit is what makes the next StartPatternPick end the pick instead of starting a second
    // one.
    wnd->SetDlgOpen(true, DlgPatternPick);
    wnd->PushMsMgr(CSbvMsMgr::TypePSrchPat);
    // Both closing codes are StepEndPatternPick, so closing the hint in either way also ends the
    // pick.
    if (HintOn(RPref::HintUse_PSrch))
        m_patHint = ::ShowHint(StepOwner(), kPatternHint, RPref::HintUse_PSrch, wnd, kPSrchMsg, StepEndPatternPick,
                               StepEndPatternPick, true);
    // Comes after the hint, so the drawing window and not the hint has the focus for the pick.
    wnd->activateWindow();
    wnd->setFocus();
}

// Can be called with the window, the hint or the tool already gone, as each is tested on its own.
void CPSrchMgr::EndPatternPick()
{
    CRWndDwg* wnd = Wnd(PSrchHost());
    if (wnd)
        wnd->SetDlgOpen(false, DlgPatternPick);
    if (m_patHint) {
        m_patHint->hide();
        // The hint may still be handling its own event, so deletion is left to the event loop.
        m_patHint->deleteLater();
    }
    m_patHint = nullptr;
    // Popping without this test could take another tool off the stack.
    if (wnd && wnd->GetToolStack() && wnd->GetToolStack()->TopType() == CSbvMsMgr::TypePSrchPat)
        wnd->PopMsMgr();
}

// Grabs the picked rectangle as a mask, lets the user adjust it, then queues the searches asked
// for or starts an area pick. Until the dialog is accepted the pattern is held only here, so
// cancelling leaves nothing behind.
void CPSrchMgr::DefinePattern()
{
    CRWndDwg* wnd = Wnd(PSrchHost());
    CSorbelDwg* dwg = wnd ? wnd->GetDwg() : nullptr;
    // The pattern tool left the stack by itself.
    if (wnd)
        wnd->SetDlgOpen(false, DlgPatternPick);
    if (m_patHint) {
        m_patHint->hide();
        m_patHint->deleteLater();
    }
    m_patHint = nullptr;
    if (!dwg)
        return;
    int threshold = 68;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadInt(RPref::GrayCvt_PSrch, threshold);
    auto pattern = std::make_unique<CPSrchPatDef>();
    POINT origin{};
    dwg->GrabImgRect(m_patternRect, pattern->Pattern, threshold, &origin);
    pattern->Origin = origin;
    // Stands unless the image gives both resolutions: 200 by 0 is still taken as 400 by 400.
    pattern->DpiX = pattern->DpiY = 400;
    if (RDwgImg* img = dwg->GetImg()) {
        int x = 0, y = 0;
        img->GetResolution(&x, &y);
        if (x > 0 && y > 0) {
            pattern->DpiX = x;
            pattern->DpiY = y;
        }
    }
    InitPatternTrace(*pattern);

    CDlgPSrchPat dlg(*pattern, dwg, wnd);
    if (dlg.exec() != QDialog::Accepted)
        return;
    pattern->Pattern = dlg.GetMask();
    std::vector<std::unique_ptr<CPSrchDwgSrch>> searches;
    const bool drag = dlg.MakeDwgSearches(searches);
    // Only a single search can run in the foreground; two searches go to the queue even if
    // immediate was chosen.
    m_foregroundFlag = searches.size() == 1 && dlg.IsImmediate();
    for (auto& s : searches)
        m_newSearches.push_back(std::move(s));
    // Taken before the move, because the pattern's own pointer can't be used after it, while
    // m_newPatterns and the area pick still need the address.
    CPSrchPatDef* raw = pattern.get();
    m_newPatterns.push_back(raw);
    InsertPatDef(std::move(pattern));
    // The searches have no rectangle yet, so queueing waits for OnAreaPicked.
    if (drag) {
        PushAreaPick(raw->GetSizeSum());
        return;
    }
    if (!m_foregroundFlag)
        ShowPanel();
    // StartWithProgress does no queueing itself, so this has to come first.
    QueueNew();
    OnPost(m_foregroundFlag ? StepStartWithProgress : StepQueueAndStart, nullptr);
}

bool CPSrchMgr::CanSearchCurrent() const
{
    const CSorbelDwg* dwg = OpenDwg();
    return dwg && dwg->GetPageScaleDet() != nullptr;
}

// Runs existing patterns on the open drawing, always through the queue and not in the foreground.
// It does nothing while an area pick is under way, as that pick still owns the new lists.
void CPSrchMgr::SearchCurrentDrawing(const std::vector<CPSrchPatDef*>& patterns)
{
    CRWndDwg* wnd = Wnd(PSrchHost());
    CSorbelDwg* dwg = wnd ? wnd->GetDwg() : nullptr;
    if (!dwg || patterns.empty() || m_areaPicking || !CanSearchCurrent())
        return;
    CDlgPSrchCurrDwg dlg(patterns, *dwg, PSrchHost().frame ? PSrchHost().frame() : wnd);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Left until the dialog is accepted, so cancelling it does not touch the lists.
    DiscardNew();
    std::vector<std::unique_ptr<CPSrchDwgSrch>> searches;
    const bool drag = dlg.MakeDwgSearches(searches);
    for (auto& s : searches)
        m_newSearches.push_back(std::move(s));
    m_newPatterns = patterns;
    m_foregroundFlag = false;
    if (drag) {
        // One area serves all the patterns, so the smallest sets the limit: sizes 40 and 24 give
        // 24.
        int minSize = patterns.front()->GetSizeSum();
        for (const CPSrchPatDef* pattern : patterns)
            minSize = std::min(minSize, pattern->GetSizeSum());
        PushAreaPick(minSize);
        return;
    }
    ShowPanel();
    OnPost(StepQueueAndStart, nullptr);
}

// Queues pattern by pattern, since each may have been searched already in different areas. If one
// of three areas is done for the first pattern, that pattern gets two searches.
void CPSrchMgr::SearchDrawings(const std::vector<CPSrchPatDef*>& patterns)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    if (!db || !db->IsOpen() || patterns.empty() || m_areaPicking)
        return;
    CDlgPSrchMultDwg dlg(patterns, PSrchHost().frame ? PSrchHost().frame() : nullptr);
    if (dlg.Run(*db, m_projId) != IDOK)
        return;
    DiscardNew();
    m_foregroundFlag = false;
    bool any = false;
    for (size_t k = 0; k < patterns.size(); ++k) {
        for (const RPSrchAreaRow& row : dlg.GetRows())
            if (!row.searched[k])
                m_newSearches.push_back(DwgSrchOfAreaRow(row));
        // The test works because QueueNew, at the end of each round, leaves the list empty for the
        // next pattern.
        if (m_newSearches.empty())
            continue;
        if (!any)
            ShowPanel();
        any = true;
        // Narrowed to one pattern, so these searches are not queued for the others.
        m_newPatterns = {patterns[k]};
        QueueNew();
    }
    // Started once, after every pattern has been queued.
    if (any)
        OnPost(StepQueueAndStart, nullptr);
}

// The mask and the saved row change only when the dialog is accepted.
bool CPSrchMgr::EditPattern(CPSrchPatDef& pattern)
{
    CDlgPSrchPat dlg(pattern, nullptr, PSrchHost().frame ? PSrchHost().frame() : nullptr, true);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    pattern.Pattern = dlg.GetMask();
    SaveRows(pattern, nullptr);
    return true;
}

// If there is no window, or its editor refuses, the pending searches are dropped, since no area
// would ever arrive for them. A window without an editor goes ahead.
void CPSrchMgr::PushAreaPick(int minSize)
{
    CRWndDwg* wnd = Wnd(PSrchHost());
    RDwgEditor* editor = wnd ? wnd->GetDoxEd() : nullptr;
    if (!wnd || (editor && !editor->StartSearchArea())) {
        DiscardNew();
        return;
    }
    wnd->PushMsMgr(CSbvMsMgr::TypePSrchVw);
    // Keeps SearchCurrentDrawing and SearchDrawings from replacing the pending lists during the
    // pick.
    m_areaPicking = true;
    // The tool just pushed is on top of the stack, so the limit is given to that one.
    if (auto* stack = dynamic_cast<CSbvWndToolStack*>(wnd->GetToolStack()))
        if (auto* tool = dynamic_cast<CSbvMsMgrPSrchVw*>(stack->GetStack().Top()))
            tool->SetMinSize(minSize);
    wnd->activateWindow();
    wnd->setFocus();
}

void CPSrchMgr::ShowSearchAreaHint(CSbvMsMgrPSrchVw&)
{
    // An earlier hint would otherwise stay on screen with no pointer left to close it.
    CloseSearchAreaHint();
    m_areaHint = ::ShowHint(StepOwner(), kAreaHint, RPref::HintUse_PSrchVw, Wnd(PSrchHost()), kPSrchMsg,
                            StepCancelAreaPick, StepCancelAreaPick, true);
}

void CPSrchMgr::CloseSearchAreaHint()
{
    if (m_areaHint) {
        m_areaHint->hide();
        m_areaHint->deleteLater();
    }
    m_areaHint = nullptr;
}

// The pending searches are dropped even when no pick is under way. The tool is popped only if it
// is still on top.
void CPSrchMgr::CancelAreaPick()
{
    CloseSearchAreaHint();
    if (m_areaPicking) {
        m_areaPicking = false;
        CRWndDwg* wnd = Wnd(PSrchHost());
        if (wnd && wnd->GetToolStack() && wnd->GetToolStack()->TopType() == CSbvMsMgr::TypePSrchVw)
            wnd->PopMsMgr();
        EndAreaTool();
    }
    DiscardNew();
}

void CPSrchMgr::EndAreaTool()
{
    CRWndDwg* wnd = Wnd(PSrchHost());
    if (RDwgEditor* editor = wnd ? wnd->GetDoxEd() : nullptr)
        editor->EndTool();
}

void CPSrchMgr::OnAreaPicked()
{
    m_areaPicking = false;
    CloseSearchAreaHint();
    EndAreaTool();
    for (auto& s : m_newSearches) {
        // Only searches marked for dragging get the picked rectangle; others keep the area they
        // came with.
        if (s->AreaID == QLatin1String("Drag")) {
            s->HaveRect = true;
            s->RectArea = m_areaRect;
        }
    }
    if (!m_foregroundFlag)
        ShowPanel();
    QueueNew();
    OnPost(m_foregroundFlag ? StepStartWithProgress : StepQueueAndStart, nullptr);
}

// DefinePattern and OnAreaPicked have queued already, but SearchCurrentDrawing relies on the
// queueing done here.
void CPSrchMgr::QueueAndStart()
{
    QueueNew();
    StartWaiting();
}

// With no foreground search to show, the waiting searches are started instead.
void CPSrchMgr::StartWithProgress()
{
    if (!m_foreground) {
        StartWaiting();
        return;
    }
    if (!m_progress)
        m_progress = new CDlgPSrchProg(PSrchHost().frame ? PSrchHost().frame() : nullptr);
    m_progress->show();
    m_progress->ShowProgress(m_foreground);
    // Outside the thread limit.
    CPSrchSearch* search = m_foreground;
    // The window is up before the start, so the first progress report finds it. The callback
    // passes a serial number and not a pointer to the search.
    search->Start(GetPage(search->GetDwgSrch(), search->GetPattern(), true), {}, m_foregroundFgrd,
                  [this](int code, std::uint64_t serial) { Post(code, serial); });
}

// The window follows the foreground search only, while the notice goes out for background ones
// too.
void CPSrchMgr::OnProgress(CPSrchSearch* search)
{
    if (m_progress && search == m_foreground)
        m_progress->ShowProgress(search);
    Notify(Progress, &search->GetPattern(), search);
}

void CPSrchMgr::OnCanceled(CPSrchSearch* search)
{
    if (m_progress) {
        m_progress->hide();
        m_progress->deleteLater();
    }
    m_progress = nullptr;
    // Cleared before the removal, so the member does not point at a search that has been taken
    // away.
    if (search == m_foreground)
        m_foreground = nullptr;
    if (search)
        RemoveSearch(search, true);
    StartWaiting();
}

// Waits for the thread to end before reading its results. A cancelled search is removed; a
// finished one is saved and, if it ran in the foreground, reviewed at once.
void CPSrchMgr::OnDone(CPSrchSearch* search)
{
    search->Join();
    const bool wasForeground = search == m_foreground;
    if (wasForeground && m_progress) {
        m_progress->hide();
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    // A cancel is known only by this text, so it must match the search's status text letter for
    // letter.
    if (search->GetStatusText() == QLatin1String("Search canceled by user")) {
        if (wasForeground)
            m_foreground = nullptr;
        RemoveSearch(search, true);
    } else {
        CPSrchDwgSrch& dwgSrch = search->GetDwgSrch();
        // Set before SaveRows, so the saved row carries it.
        dwgSrch.Status = 1;
        SaveRows(search->GetPattern(), &dwgSrch);
        Notify(SearchChanged, &search->GetPattern(), search);
        if (wasForeground) {
            m_foreground = nullptr;
            Review(search, true);
        }
    }
    StartWaiting();
}

// A request is ignored while another review is open, and a failed search only shows its message.
void CPSrchMgr::Review(CPSrchSearch* search, bool immediate)
{
    if (!search || m_reviewed)
        return;
    if (search->GetStage() == CPSrchSearch::Failed) {
        RMessageBox(search->GetStatusText(), MB_OK);
        return;
    }
    QString error;
    // Set before the page is fetched, so a second request is turned away from here on.
    m_reviewed = search;
    m_reviewImmediate = immediate;
    if (!search->PrepareReview(GetPage(search->GetDwgSrch(), search->GetPattern(), true), error)) {
        RMessageBox(error, MB_OK);
        // A failed preparation leaves nothing under review, so the commands stay free.
        search->ReleasePage();
        m_reviewed = nullptr;
        Notify(SearchChanged, &search->GetPattern(), search);
        return;
    }
    // Needs the prepared matches, and has to run before the test for an empty list below.
    ExcludePrevious(*search);
    if (!search->GetDwgSrch().Matches.empty()) {
        m_review = new CDlgPSrchRvw(*search, PSrchHost().frame ? PSrchHost().frame() : nullptr);
        m_review->show();
        return;
    }
    // asprintf reads %s as UTF-8, hence the conversion of the description.
    RMessageBox(QString::asprintf("After excluding previous count measurements,\nsearch \"%s\" had no matches.\n\nIt will be deleted",
                                  search->GetDwgSrch().Desc.toUtf8().constData()),
                MB_OK);
    EndReview(true);
}

// Does nothing but forget the window when no search is under review.
void CPSrchMgr::EndReview(bool deleteSearch)
{
    CPSrchSearch* search = m_reviewed;
    m_review = nullptr;
    if (!search)
        return;
    search->ReleasePage();
    // Taken while the search still exists, because the pattern is saved after the search may have
    // been removed.
    CPSrchPatDef& pattern = search->GetPattern();
    ClearHighlights();
    if (deleteSearch) {
        RemoveSearch(search, true);
    } else {
        CPSrchDwgSrch& dwgSrch = search->GetDwgSrch();
        SaveRows(pattern, &dwgSrch);
        // Sent before StopSearch, as the notice passes the search along.
        Notify(dwgSrch.Status == 2 ? SearchRemoved : SearchChanged, &pattern, search);
        if (dwgSrch.Status == 2) {
            // Finished: the search leaves the list; its row keeps the drawing search as done.
            StopSearch(search);
        }
    }
    SaveRows(pattern, nullptr);
    // Cleared near the end, so no other review can begin while this one is being put away.
    m_reviewed = nullptr;
    TrimPages();
}

// The tests are independent, so one command can end several things. The result tells the caller
// whether there was anything to end.
bool CPSrchMgr::OnSearchCommand()
{
    bool any = false;
    if (DlgMaskNow() & DlgPatternPick) {
        EndPatternPick();
        any = true;
    }
    if (m_areaPicking) {
        CancelAreaPick();
        any = true;
    }
    if (m_foreground) {
        OnCanceled(m_foreground);
        any = true;
    }
    if (m_review) {
        m_review->StopOnDrawing();
        any = true;
    }
    return any;
}
