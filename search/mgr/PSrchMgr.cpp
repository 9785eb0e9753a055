// The manager's lists: settings, pages, the queue of searches and their worker limit, patterns
// loaded from and stored to the project database, and leaving a project.
#include "search/mgr/PSrchMgr.h"

#include "search/mgr/DlgPSrchProg.h"
#include "search/mgr/DlgPSrchRvw.h"
#include "search/run/PSrchDwgPg.h"
#include "search/run/PSrchSearch.h"

#include "drawing/hints/DlgHint.h"
#include "drawing/window/WndDwg.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/SysUtil.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvDwgTag.h"
#include "model/search/PSrchPrefs.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QMetaObject>

#include <algorithm>

// Keeps the single pattern-search manager and moves searches through their life: areas and
// patterns are queued, saved, started within the worker limit, counted and finally removed.
// Patterns own the drawing searches, while m_searches holds the running side that refers to them,
// so a search has to go before its pattern or drawing search does. Workers report through Post,
// which hands each step to the interface thread by serial number. Changing the project clears
// these lists and rebuilds them from the database.
RPSrchHost& PSrchHost()
{
    static RPSrchHost host;
    return host;
}

namespace {

std::unique_ptr<CPSrchMgr>& MgrSlot()
{
    static std::unique_ptr<CPSrchMgr> mgr;
    return mgr;
}

RPSrchHost& Host() { return PSrchHost(); }

// Gives null unless a project database is open, so callers need this one test before they read or
// write rows.
CSbvProjDBMgr* Db()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    return db && db->IsOpen() ? db : nullptr;
}

int PrefInt(const QString& name, int fallback)
{
    int value = fallback;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadInt(name, value);
    return value;
}

}  // namespace

CPSrchMgr* CPSrchMgr::Get(bool create)
{
    std::unique_ptr<CPSrchMgr>& mgr = MgrSlot();
    // The constructor is private, so std::make_unique could not be used here.
    if (!mgr && create)
        mgr.reset(new CPSrchMgr());
    return mgr.get();
}

void CPSrchMgr::Close()
{
    // Workers are stopped while Get still finds the manager; reset empties the slot before the
    // destructor runs. The destructor's own StopAll then finds an empty list.
    if (CPSrchMgr* mgr = Get(false))
        mgr->StopAll();
    MgrSlot().reset();
}

void CPSrchMgr::SetHost(RPSrchHost host) { Host() = std::move(host); }

CPSrchMgr::CPSrchMgr() { ReadSettings(); }

CPSrchMgr::~CPSrchMgr()
{
    // Workers hold a callback that captures this manager, so they must have ended before its
    // members go.
    StopAll();
    if (m_progress)
        m_progress->deleteLater();
    if (m_review)
        m_review->deleteLater();
    CloseSearchAreaHint();
    if (m_patHint)
        m_patHint->deleteLater();
}

// Read again at each trim and each start, so changed limits take effect without a restart.
void CPSrchMgr::ReadSettings()
{
    if (CSbvPrefs* prefs = GetAppPrefs()) {
        m_threadLimit = GetPSrchThreadMax(*prefs);
        prefs->ReadInt(RPref::PSrchBitmapMax, m_pageLimit);
        QString user;
        if (prefs->ReadStr(RPref::UserID, user))
            m_userId = user;
    } else {
        // One processor is left free, but at least one worker remains: 8 processors give 7, 1
        // gives 1.
        m_threadLimit = std::max(1, GetProcessorCount() - 1);
    }
    // A weight outside 0 … 100 would make one of the two negative.
    m_foregroundFgrd = std::clamp(PrefInt(RPref::PSrchFgrd, 75), 0, 100);
}

void CPSrchMgr::Post(int code, std::uint64_t serial)
{
    // Workers post here; the step runs on the interface thread, for a search still there.
    QMetaObject::invokeMethod(
        this,
        [this, code, serial] {
            if (CPSrchSearch* search = FindSearch(serial))
                OnPost(code, search);
        },
        Qt::QueuedConnection);
}

CPSrchSearch* CPSrchMgr::FindSearch(std::uint64_t serial) const
{
    for (const auto& s : m_searches)
        if (s->GetSerial() == serial)
            return s.get();
    return nullptr;
}

namespace {

std::function<void(int, CPSrchPatDef*, CPSrchSearch*)>& PaneNotify()
{
    static std::function<void(int, CPSrchPatDef*, CPSrchSearch*)> notify;
    return notify;
}

// Looks the manager up on each call, so the tools can hold this object while managers come and go.
// Closing a hint is the one call that does not create a manager.
class RRectsOfMgr : public RPSrchRects {
public:
    void SetPatternRect(const RECT& imgRect) override { CPSrchMgr::Get(true)->SetPatternRect(imgRect); }
    void SetSearchRect(const RECT& dwgRect) override { CPSrchMgr::Get(true)->SetSearchRect(dwgRect); }
    void ShowSearchAreaHint(CSbvMsMgrPSrchVw& tool) override { CPSrchMgr::Get(true)->ShowSearchAreaHint(tool); }
    void CloseSearchAreaHint() override
    {
        if (CPSrchMgr* mgr = CPSrchMgr::Get(false))
            mgr->CloseSearchAreaHint();
    }
    void OnRectDone(int code) override { CPSrchMgr::Get(true)->OnRectDone(code); }
};

}  // namespace

RPSrchRects& PSrchRectsOfMgr()
{
    static RRectsOfMgr rects;
    return rects;
}

void SetPSrchPaneNotify(std::function<void(int, CPSrchPatDef*, CPSrchSearch*)> notify) { PaneNotify() = std::move(notify); }

// The callback set with SetPSrchPaneNotify takes precedence over the host's; just one of them is
// called, and with neither the notice is dropped.
void CPSrchMgr::Notify(int kind, CPSrchPatDef* pattern, CPSrchSearch* search)
{
    if (PaneNotify())
        PaneNotify()(kind, pattern, search);
    else if (Host().notifyPanes)
        Host().notifyPanes(kind, pattern, search);
}

bool CPSrchMgr::ShowPanel() { return Host().showPanel && Host().showPanel(); }

CSorbelDwg* CPSrchMgr::OpenDwg() const
{
    CRWndDwg* wnd = Host().dwgWnd ? Host().dwgWnd() : nullptr;
    return wnd ? wnd->GetDwg() : nullptr;
}

// Counts unfinished work and returns the sum, for example 2 waiting, 1 running and 3 to review
// give 6. Finished searches with status 2 are left out. Each output pointer may be null.
int CPSrchMgr::CountSearches(int* waiting, int* running, int* toReview) const
{
    int w = 0, r = 0, v = 0;
    for (const auto& s : m_searches) {
        const int stage = s->GetStage();
        // The range test relies on the working stages lying together in the enum, from LoadingPage
        // to Ranking.
        if (stage == CPSrchSearch::Waiting)
            ++w;
        else if (stage >= CPSrchSearch::LoadingPage && stage <= CPSrchSearch::Ranking)
            ++r;
        else if (stage == CPSrchSearch::Done && s->GetDwgSrch().Status != 2)
            ++v;
    }
    if (waiting)
        *waiting = w;
    if (running)
        *running = r;
    if (toReview)
        *toReview = v;
    return w + r + v;
}

// Each page returned carries one more user, which has to be released before the page can be
// unloaded. Without create, a page not in the list gives null and adds no user.
std::shared_ptr<CPSrchDwgPg> CPSrchMgr::GetPage(const CPSrchDwgSrch& search, const CPSrchPatDef& pattern, bool create)
{
    for (const auto& page : m_pages) {
        if (page->Matches(search, pattern)) {
            page->AddRef();
            return page;
        }
    }
    if (!create)
        return nullptr;
    RPSrchPageInfo info;
    info.drawingId = search.DrawingID;
    info.page = search.Page;
    info.dpiX = pattern.DpiX;
    info.dpiY = pattern.DpiY;
    info.threshold = PrefInt(RPref::GrayCvt_PSrch, 68);
    int degrees = 0;
    // The open drawing supplies path and rotation first; the stored tag is used only when that
    // left the path empty. A rotation stored for the page itself overrides both.
    if (CSorbelDwg* dwg = OpenDwg(); dwg && dwg->GetID() == search.DrawingID) {
        info.path = dwg->GetVals().File;
        degrees = dwg->GetRotation();
    }
    if (CSbvProjDBMgr* db = Db()) {
        CSbvDwgTag tag;
        if (info.path.isEmpty() && db->LoadDwgTag(search.DrawingID, tag)) {
            info.path = tag.DocFile;
            degrees = tag.Rotation;
        }
        int pageDegrees = 0;
        if (db->GetDwgPageRotation(search.DrawingID, search.Page, pageDegrees))
            degrees = pageDegrees;
        // The project ID is the part of the drawing ID before the first dot, so "12.34" gives
        // "12".
        db->GetProjTempFolder(search.DrawingID.section(QLatin1Char('.'), 0, 0), info.cacheFolder, true);
    }
    info.rotCode = RotDegToCode(degrees);
    auto page = std::make_shared<CPSrchDwgPg>(info);
    // The user is added before trimming, so the new page counts as in use and cannot be chosen for
    // unloading.
    page->AddRef();
    m_pages.push_back(page);
    TrimPages();
    return page;
}

// Unloads idle pages, the longest released first, until the page limit is met. Pages in use count
// as loaded but are not unloaded, so the total can stay above the limit. With a limit of 2, one
// page in use and three idle ones loaded, two idle pages are unloaded. Unloaded pages keep their
// entry in the list and can be found by GetPage again.
void CPSrchMgr::TrimPages()
{
    ReadSettings();
    for (;;) {
        int loaded = 0;
        CPSrchDwgPg* candidate = nullptr;
        for (const auto& page : m_pages) {
            if (page->GetUsers() > 0) {
                ++loaded;
            } else if (page->IsLoaded()) {
                ++loaded;
                if (!candidate || quint64(page->GetReleaseTime()) < quint64(candidate->GetReleaseTime()))
                    candidate = page.get();
            }
        }
        if (!candidate || loaded <= m_pageLimit)
            return;
        candidate->Unload();
        if (loaded - 1 <= m_pageLimit)
            return;
    }
}

// Starts waiting searches in list order until the worker limit is reached. The lists are scanned
// again after each start, since starting changes what counts as running. The foreground search is
// passed over here, though it takes up a worker place while it runs.
void CPSrchMgr::StartWaiting()
{
    ReadSettings();
    for (;;) {
        int running = 0;
        CPSrchSearch* candidate = nullptr;
        for (const auto& s : m_searches) {
            if (s->IsRunning())
                ++running;
            else if (!candidate && s->GetStage() == CPSrchSearch::Waiting && !s->HasThread() && s.get() != m_foreground)
                candidate = s.get();
        }
        if (!candidate || running >= m_threadLimit)
            return;
        std::vector<POINT> polygon;
        CPSrchDwgSrch& dwgSrch = candidate->GetDwgSrch();
        std::shared_ptr<CPSrchDwgPg> page = GetPage(dwgSrch, candidate->GetPattern(), true);
        candidate->Start(page, polygon, m_foregroundFgrd, [this](int code, std::uint64_t serial) { Post(code, serial); });
    }
}

// Does nothing for a search not in the list. Erasing destroys the search, so the foreground and
// reviewed pointers are cleared first and the caller's pointer is invalid afterwards.
void CPSrchMgr::StopSearch(CPSrchSearch* search)
{
    const auto it = std::find_if(m_searches.begin(), m_searches.end(), [search](const auto& s) { return s.get() == search; });
    if (it == m_searches.end())
        return;
    (*it)->Stop();
    if (m_foreground == search)
        m_foreground = nullptr;
    if (m_reviewed == search)
        m_reviewed = nullptr;
    m_searches.erase(it);
}

void CPSrchMgr::StopAll()
{
    // All are told to cancel before the first is joined, so the workers wind down side by side
    // instead of one after another.
    for (const auto& s : m_searches)
        s->Cancel();
    for (const auto& s : m_searches)
        s->Join();
    m_searches.clear();
    m_foreground = m_reviewed = nullptr;
}

// Removes a search together with its drawing search and database row. Pattern, drawing search and
// ID are taken first because StopSearch destroys the object they come from. Panes are told while
// everything still exists, and the search goes before the drawing search it refers to.
void CPSrchMgr::RemoveSearch(CPSrchSearch* search, bool notify)
{
    CPSrchPatDef* pattern = &search->GetPattern();
    CPSrchDwgSrch* dwgSrch = &search->GetDwgSrch();
    const QString id = dwgSrch->DwgSrchID;
    if (notify)
        Notify(SearchRemoved, pattern, search);
    StopSearch(search);
    pattern->RemoveDwgSrch(dwgSrch);
    if (CSbvProjDBMgr* db = Db(); db && !id.isEmpty()) {
        QString error;
        if (!db->DeleteDwgSearch(id, error))
            RMessageBox(error, MB_OK);
    }
}

void CPSrchMgr::Clear()
{
    // Searches refer to patterns and drawing searches, so they end first; the raw pointers in
    // m_newPatterns go before the patterns they point to.
    StopAll();
    m_pages.clear();
    m_newSearches.clear();
    m_newPatterns.clear();
    m_patterns.clear();
}

void CPSrchMgr::InsertPatDef(std::unique_ptr<CPSrchPatDef> pattern)
{
    const QString desc = pattern->GetDesc();
    auto at = m_patterns.end();
    // Scans from the end, so a pattern whose description equals an existing one, case aside, lands
    // after it. "Valve" goes between "Door" and "window".
    while (at != m_patterns.begin() && QString::compare((*(at - 1))->GetDesc(), desc, Qt::CaseInsensitive) > 0)
        --at;
    m_patterns.insert(at, std::move(pattern));
}

void CPSrchMgr::DeletePatDef(CPSrchPatDef* pattern)
{
    // Runs from the end because RemoveSearch erases the current entry, and lower indexes stay
    // valid.
    for (size_t i = m_searches.size(); i-- > 0;)
        if (&m_searches[i]->GetPattern() == pattern)
            RemoveSearch(m_searches[i].get(), false);
    if (CSbvProjDBMgr* db = Db(); db && !pattern->PatDefID.isEmpty()) {
        QString error;
        if (!db->DeletePatDef(pattern->PatDefID, error))
            RMessageBox(error, MB_OK);
    }
    // The pending list holds raw pointers, so it lets go of the pattern before the next line
    // destroys it.
    std::erase(m_newPatterns, pattern);
    std::erase_if(m_patterns, [pattern](const auto& p) { return p.get() == pattern; });
}

void CPSrchMgr::DropDrawing(const QString& drawingId)
{
    // The review dialog holds its search: it goes first, the search with it.
    if (m_review && m_reviewed && m_reviewed->GetDwgSrch().DrawingID == drawingId)
        m_review->Discard();
    // The size is read only after the review has been discarded, since that may already have
    // shortened the list.
    for (size_t i = m_searches.size(); i-- > 0;)
        if (m_searches[i]->GetDwgSrch().DrawingID == drawingId)
            RemoveSearch(m_searches[i].get(), true);
    std::erase_if(m_pages, [&](const auto& page) { return page->GetInfo().drawingId == drawingId; });
}

// Removes failed searches and those without matches, database rows included; a null pattern means
// those of all patterns.
void CPSrchMgr::DropFinished(CPSrchPatDef* pattern)
{
    for (size_t i = m_searches.size(); i-- > 0;) {
        CPSrchSearch* s = m_searches[i].get();
        const int stage = s->GetStage();
        if ((stage != CPSrchSearch::Failed && stage != CPSrchSearch::NoMatches) || (pattern && &s->GetPattern() != pattern))
            continue;
        RemoveSearch(s, true);
    }
}

// Updates only rows that already have an ID. The two updates are independent, so a failed search
// update still lets the pattern be written.
void CPSrchMgr::SaveRows(CPSrchPatDef& pattern, CPSrchDwgSrch* search)
{
    CSbvProjDBMgr* db = Db();
    if (!db)
        return;
    QString error;
    if (search && !search->DwgSrchID.isEmpty() && !db->UpdateDwgSearch(*search, error))
        RMessageBox(error, MB_OK);
    if (!pattern.PatDefID.isEmpty() && !db->UpdatePatDef(pattern, error))
        RMessageBox(error, MB_OK);
}

// Turns the pending areas and patterns into searches, one for each pairing: two patterns and three
// areas give six. Without a database the searches are still queued, but neither rows nor notices
// follow.
void CPSrchMgr::QueueNew()
{
    CSbvProjDBMgr* db = Db();
    // The first pattern takes the drawing searches, every further one a copy of each.
    std::vector<const CPSrchDwgSrch*> firsts;
    for (size_t k = 0; k < m_newPatterns.size(); ++k) {
        CPSrchPatDef* pattern = m_newPatterns[k];
        std::vector<CPSrchDwgSrch*> added;
        const size_t count = k == 0 ? m_newSearches.size() : firsts.size();
        for (size_t i = 0; i < count; ++i) {
            std::unique_ptr<CPSrchDwgSrch> own =
                k == 0 ? std::move(m_newSearches[i]) : std::make_unique<CPSrchDwgSrch>(*firsts[i]);
            own->UserID = m_userId;
            CPSrchDwgSrch* s = pattern->AddDwgSrch(std::move(own));
            if (k == 0)
                firsts.push_back(s);
            added.push_back(s);
            m_searches.push_back(std::make_unique<CPSrchSearch>(*pattern, *s));
            // The first search queued becomes the foreground one, if that was asked for and none
            // is set; StartWaiting will then leave it alone.
            if (m_foregroundFlag && !m_foreground)
                m_foreground = m_searches.back().get();
        }
        if (!db)
            continue;
        QString error;
        // A pattern with an ID is already stored, so only its new searches are added; otherwise
        // the pattern itself is added.
        if (!pattern->PatDefID.isEmpty()) {
            for (CPSrchDwgSrch* s : added)
                if (s->DwgSrchID.isEmpty() && !db->AddDwgSearch(m_projId, *s, &error))
                    RMessageBox(error, MB_OK);
            Notify(PatSearchesAdded, pattern, nullptr);
        } else {
            if (!db->AddPatDef(m_projId, *pattern, &error))
                RMessageBox(error, MB_OK);
            Notify(PatAdded, pattern, nullptr);
        }
    }
    // After the first pattern the entries are empty, moved-from pointers, so the list must be
    // cleared before areas are collected again.
    m_newSearches.clear();
    m_newPatterns.clear();
}

void CPSrchMgr::DiscardNew()
{
    m_newSearches.clear();
    // Only patterns without an ID are destroyed; stored ones were merely chosen for another search
    // and stay in the list.
    for (CPSrchPatDef* pattern : m_newPatterns)
        if (pattern->PatDefID.isEmpty())
            std::erase_if(m_patterns, [pattern](const auto& p) { return p.get() == pattern; });
    m_newPatterns.clear();
}

int CPSrchMgr::AdoptPatDef(std::unique_ptr<CPSrchPatDef> owned)
{
    // The plain pointer is taken before ownership moves. It stays valid as the list grows, since
    // the list stores pointers to patterns, not the patterns themselves.
    CPSrchPatDef* pattern = owned.get();
    InsertPatDef(std::move(owned));
    int added = 0;
    for (const auto& s : pattern->Searches)
        if (s->Status != 2) {
            m_searches.push_back(std::make_unique<CPSrchSearch>(*pattern, *s));
            ++added;
        }
    return added;
}

// Existing searches refer to the patterns dropped here, so they must be gone first; SetProject
// calls Clear before this.
void CPSrchMgr::LoadPatDefs(const QString& projId)
{
    m_patterns.clear();
    CSbvProjDBMgr* db = Db();
    if (!db)
        return;
    CPSrchPatDefArray patterns;
    db->ListPatDefs(projId, m_userId, patterns);
    for (auto& p : patterns)
        AdoptPatDef(std::move(p));
}

void CPSrchMgr::SetProject(const QString& projId)
{
    if (projId == m_projId)
        return;
    m_projId = projId;
    Clear();
    if (projId.isEmpty()) {
        Notify(Empty, nullptr, nullptr);
        return;
    }
    ReadSettings();
    LoadPatDefs(projId);
    // The panel is only asked for when there are searches. Empty goes out unless the panel had to
    // be shown, and Reloaded follows either way, before any search starts.
    if (m_searches.empty() || !ShowPanel())
        Notify(Empty, nullptr, nullptr);
    Notify(Reloaded, nullptr, nullptr);
    StartWaiting();
}

// Adds only patterns whose ID is not in the list yet. Those already loaded keep their objects, so
// their running searches are undisturbed.
void CPSrchMgr::Refresh()
{
    CSbvProjDBMgr* db = Db();
    if (!db || m_projId.isEmpty())
        return;
    CPSrchPatDefArray patterns;
    db->ListPatDefs(m_projId, m_userId, patterns);
    bool added = false;
    for (auto& p : patterns) {
        const bool known = std::any_of(m_patterns.begin(), m_patterns.end(),
                                       [&](const auto& have) { return have->PatDefID == p->PatDefID; });
        if (known)
            continue;
        CPSrchPatDef* pattern = p.get();
        // The call must stand left of the "or"; the other way round, later patterns would be
        // skipped once one had added searches.
        added = AdoptPatDef(std::move(p)) > 0 || added;
        if (!pattern->Searches.empty())
            ShowPanel();
        Notify(PatAdded, pattern, nullptr);
    }
    // The panels were emptied when the project opened again: they list the whole set anew.
    Notify(Reloaded, nullptr, nullptr);
    if (added)
        StartWaiting();
}

bool CPSrchMgr::ConfirmLeaveProject(const QString& newId)
{
    // Moving within the project needs no question: from "12" to "12.5" passes, while "125" does
    // not because of the dot.
    if (!newId.isEmpty() && (newId == m_projId || newId.startsWith(m_projId + QLatin1Char('.'))))
        return true;
    int waiting = 0, running = 0, toReview = 0;
    if (CountSearches(&waiting, &running, &toReview) == 0)
        return true;
    QString text;
    if (waiting)
        text += QString::asprintf("You have %d searches waiting to start.\nThese will be re-queued when you return to the project\n\n", waiting);
    if (running)
        text += QString::asprintf("You have %d searches in progress.\nThese will be re-started when you return to the project\n\n", running);
    if (toReview)
        text += QString::asprintf("You have %d searches that need to be reviewed.\nThese can be reviewed when you return to the project\n\n", toReview);
    text += QStringLiteral("Do you still wish to leave the project?");
    if (RMessageBox(text, MB_YESNO) != IDYES)
        return false;
    Clear();
    // The searches come back from their rows when the project opens again.
    m_projId.clear();
    return true;
}

// An empty ID never counts as the same project, so the question comes whenever searches are
// waiting, running or to be reviewed.
bool CPSrchMgr::ConfirmClose() { return ConfirmLeaveProject(QString()); }
