// The drawings of the open project in the command manager: the list and its current record,
// opening, closing and deleting drawings, stepping through drawings and pages, and the
// drawing commands of the command range.
#include "shell/CmdMgr.h"

#include "stores/SbvProjDBMgr.h"
#include "drawing/grid/DlgGridGen.h"
#include "drawing/hints/DlgHintTools.h"
#include "drawing/imaging/WaitCursor.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/DwgDesc.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ValueList.h"
#include "model/projects/SbvProj.h"
#include "projects/dialogs/DlgZipImport.h"
#include "projects/widgets/DlgDocScan.h"
#include "search/mgr/PSrchMgr.h"
#include "shell/DwgHistory.h"
#include "shell/DwgViewWnd.h"
#include "shell/MainFrame.h"
#include "shell/PlanroomHooks.h"
#include "shell/ShellHooks.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/ViewNotify.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QSet>

#include <unordered_map>

namespace {

// The document's drawing can be open while m_curDwg is null: SetCurDwgRecByFile, for instance,
// clears the record for a file the list does not have.
CSorbelDwg* OpenDwg()
{
    const CSorbelDoc* doc = GetSorbelDoc();
    return doc ? doc->GetDwg() : nullptr;
}

// A closed database counts as none, so one null test covers both cases.
CSbvProjDBMgr* Db()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    return db && db->IsOpen() ? db : nullptr;
}

// The drawing types of the open dialogs as a Qt file-dialog filter.
QString DwgOpenFilter()
{
    QString pairs;
    GetDwgOpenFilter(pairs, true);
    // The text alternates names and patterns. "Plans (*.pdf)|*.pdf;*.tif" gives the parts "Plans
    // (*.pdf)" and "*.pdf;*.tif", which become "Plans (*.pdf *.tif)". The loop condition drops a
    // last name without patterns.
    const QStringList parts = pairs.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    for (qsizetype n = 0; n + 1 < parts.size(); n += 2) {
        QString patterns = parts[n + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString name = parts[n];
        // The name may already show the patterns in brackets.
        const qsizetype bracket = name.indexOf(QLatin1Char('('));
        // A bracket at position 0 is left alone, as cutting there would leave an empty name.
        if (bracket > 0)
            name = name.left(bracket).trimmed();
        filters << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

}  // namespace

// Loads the comparison into the open drawing, repaints, and then opens the alignment dialog
// through its hook if one is installed. The result tells whether the comparison was loaded,
// whatever happens in the dialog.
bool StartDwgCmp(const CSbvDwgCmp& record)
{
    CSorbelDoc* doc = GetSorbelDoc();
    CSorbelDwg* dwg = OpenDwg();
    RDwgViewWnd* wnd = doc ? doc->GetView().GetDwgWnd() : nullptr;
    if (!dwg || !wnd)
        return false;
    int started = 0;
    {
        // The block ends the life of the wait cursor before the repaint and the alignment dialog.
        CRWaitCursor wait;
        started = dwg->OpenDwgCmp(record, true);
    }
    wnd->Repaint();
    if (started && GetShellHooks().openDwgCmpAlign)
        GetShellHooks().openDwgCmpAlign();
    return started != 0;
}

// Both paths are made canonical before they are compared, so different spellings of one path can
// match. Records without a file are passed over, and an empty path finds nothing.
CSbvDwgTag* CSbvCmdMgr::FindDwgByFile(const QString& path) const
{
    if (path.isEmpty())
        return nullptr;
    const QString wanted = MakeCanonicalPath(path);
    return FindDwg(
        [&](const CSbvDwgTag& dwg) { return !dwg.DocFile.isEmpty() && MakeCanonicalPath(dwg.DocFile) == wanted; });
}

// Returns the first match in list order. The list owns the record, so the pointer is good only
// until the list is read again, cleared or loses that drawing.
CSbvDwgTag* CSbvCmdMgr::FindDwg(const std::function<bool(const CSbvDwgTag&)>& match) const
{
    for (const auto& dwg : m_dwgs) {
        if (match(*dwg))
            return dwg.get();
    }
    return nullptr;
}

// The empty test is needed: plan-room drawings without a row have an empty DocID, and the search
// would return the first of them.
CSbvDwgTag* CSbvCmdMgr::FindDwgById(const QString& docId) const
{
    return docId.isEmpty() ? nullptr : FindDwg([&](const CSbvDwgTag& dwg) { return dwg.DocID == docId; });
}

// Guarded like the search by ID, since records without a remote address would all match an empty
// one.
CSbvDwgTag* CSbvCmdMgr::FindDwgByRemoteId(const QString& remoteId) const
{
    return remoteId.isEmpty() ? nullptr
                              : FindDwg([&](const CSbvDwgTag& dwg) { return dwg.RemoteURL == remoteId; });
}

// Gives -1 when there is no current record or it is not in the list. The stepping methods add to
// this value and depend on it.
int CSbvCmdMgr::IndexOfCurDwg() const
{
    for (size_t n = 0; n < m_dwgs.size(); ++n) {
        if (m_dwgs[n].get() == m_curDwg)
            return int(n);
    }
    return -1;
}

void CSbvCmdMgr::SetDwgFileById(const QString& docId, const QString& file)
{
    if (CSbvDwgTag* dwg = FindDwgById(docId))
        dwg->DocFile = file;
}

// The history is told as well, so that going back to the drawing uses the same file and address as
// the list.
void CSbvCmdMgr::SetDwgFileAndUrl(const QString& docId, const QString& file, const QString& url)
{
    for (const auto& dwg : m_dwgs) {
        if (dwg->DocID == docId) {
            dwg->DocFile = file;
            dwg->RemoteURL = url;
        }
    }
    if (CSorbelDoc* doc = GetSorbelDoc())
        doc->GetHistory().SetDwgFileAndUrl(docId, file, url);
}

// Only the pointer is stored, so the record must belong to the list. Null clears the current
// record. The caption, the page info and the control panels follow in either case.
void CSbvCmdMgr::SetCurDwgRec(CSbvDwgTag* record)
{
    if (!record) {
        ClearCurDwgRec();
        return;
    }
    m_curDwg = record;
    SetCurDwgText(GetDwgTagIcon(record->GetStatus()), record->Desc, record);
    UpdatePageInfo();
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
}

void CSbvCmdMgr::SetCurDwgRecByFile(const QString& path) { SetCurDwgRec(FindDwgByFile(path)); }

// Clears the record and its caption but leaves the document's drawing open; CloseCurDwg does both.
void CSbvCmdMgr::ClearCurDwgRec()
{
    m_curDwg = nullptr;
    SetCurDwgText(-1, QString(), nullptr);
    UpdatePageInfo();
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
}

void CSbvCmdMgr::RefreshCurDwgText()
{
    if (m_curDwg)
        SetCurDwgText(GetDwgTagIcon(m_curDwg->GetStatus()), m_curDwg->Desc, m_curDwg);
}

void CSbvCmdMgr::FreeDwgs()
{
    // The current record points into the list and must not outlive it.
    m_curDwg = nullptr;
    // The synchroniser's folders hold the records: they let go first.
    if (m_labelMgr)
        m_labelMgr->ReplaceDwgs([](CSbvDwgTag*) { return nullptr; });
    m_dwgs.clear();
    m_hiddenDwgCount = 0;
}

namespace {

// What the row does not hold goes to the record read again: the plan room's source and a
// drawing fetched into a temporary file.
void TakeUnstoredState(CSbvDwgTag& old, CSbvDwgTag& now)
{
    if (!now.GetSource() && old.GetSource())
        now.SetSource(old.TakeSource());
    // A file named by the new row wins. Only a temporary file is carried over, because no row
    // names it and it would otherwise be downloaded again.
    if (now.DocFile.isEmpty() && old.Temporary && !old.DocFile.isEmpty()) {
        now.Temporary = 1;
        now.SetDocFile(old.DocFile);
    }
}

}  // namespace

// Reads the project's rows again and works out what each old record became, so that the
// synchroniser and the current record can be moved over before the old records are freed. Other
// pointers into the list are invalid afterwards. Without an open database or a project no rows are
// read, and only plan-room drawings without a row can remain.
void CSbvCmdMgr::ReloadDwgList(bool keepUnstored)
{
    // Copied as text, because the record itself may be gone when the ID is looked up at the end.
    const QString curId = m_curDwg ? m_curDwg->DocID : QString();
    CSbvDwgTagArray fresh;
    int hidden = 0;
    if (CSbvProjDBMgr* db = Db(); db && !GetCurProjId().isEmpty())
        db->ListDwgTags(fresh, GetCurProjId(), true, false, &hidden);
    QHash<QString, CSbvDwgTag*> byId, byRemote;
    for (const auto& record : fresh) {
        byId.insert(record->DocID, record.get());
        if (!record->RemoteURL.isEmpty())
            byRemote.insert(record->RemoteURL, record.get());
    }
    // What each record of the old list became: its row read again, or the row its plan-room
    // drawing was stored as. A plan-room drawing without a row stays the same record, as the
    // folders and the current record hold it.
    std::unordered_map<const CSbvDwgTag*, CSbvDwgTag*> became;
    CSbvDwgTagArray kept;
    for (auto& record : m_dwgs) {
        CSbvDwgTag* old = record.get();
        // A record with an ID is matched by that ID alone. One without is matched by its remote
        // address: a plan-room drawing stored since the last read finds its new row this way.
        CSbvDwgTag* now = !old->DocID.isEmpty() ? byId.value(old->DocID)
                          : old->RemoteURL.isEmpty() ? nullptr : byRemote.value(old->RemoteURL);
        if (!now && keepUnstored && old->DocID.isEmpty() && old->GetSource()) {
            now = old;
            // Moving the owner leaves an empty slot in the old list, but the record stays at the
            // same address, so pointers to it remain good.
            kept.push_back(std::move(record));
        } else if (now && now->DocID == old->DocID) {
            TakeUnstoredState(*old, *now);
        }
        became[old] = now;
    }
    // Null tells the holder that the record is gone without a successor.
    const auto replacement = [&](CSbvDwgTag* old) -> CSbvDwgTag* {
        const auto it = became.find(old);
        return it == became.end() ? nullptr : it->second;
    };
    // Must run while the old records still exist, as the folders point to them until this call has
    // replaced the pointers.
    if (m_labelMgr)
        m_labelMgr->ReplaceDwgs(replacement);
    // Worked out before the list is replaced, which frees the record m_curDwg may point to.
    CSbvDwgTag* cur = m_curDwg && became.count(m_curDwg) ? replacement(m_curDwg) : nullptr;
    // Frees the old records that were not kept. The new ones only change owner, so the pointers
    // collected in the maps above stay good.
    m_dwgs = std::move(fresh);
    for (auto& record : kept)
        InsertDwgTagSorted(m_dwgs, std::move(record));
    m_hiddenDwgCount = hidden;
    // The ID is the second chance, for a current record that was not in the old list. An empty ID
    // finds nothing and leaves no current record.
    m_curDwg = cur ? cur : FindDwgById(curId);
}

// Returns 1 when there is nothing to fetch as well as after a download; only a failed download
// gives 0. It can therefore be called twice for one record: OpenDwgRecord calls it first and
// OpenDwgTag again, where a record that has its file by then passes straight through.
int CSbvCmdMgr::FetchPlanroomDwg(CSbvDwgTag& record, bool copyIntoProj)
{
    if (!record.DocFile.isEmpty() || !record.GetSource())
        return 1;
    if (!DownloadDwg(record))
        return 0;
    // A drawing that has its row already goes into the project folder at once.
    if (copyIntoProj && !record.DocID.isEmpty())
        CopyDwgIntoProj(record);
    return 1;
}

// Tries the cases in order: fetch the file, offer a standards file for import, hand over what is
// not a drawing, and only then open it through the history. A file handed to the desktop returns
// 0, because no drawing was opened here.
int CSbvCmdMgr::OpenDwgTag(CSbvDwgTag& record, bool copyIntoProj)
{
    if (!FetchPlanroomDwg(record, copyIntoProj))
        return 0;
    // Answering No does not stop the opening; the file goes on to the cases below.
    if (QFileInfo(record.DocFile).suffix().compare(QLatin1String("tsx"), Qt::CaseInsensitive) == 0 &&
        RMessageBox(QString::asprintf("Do you want to import the standards in this file:\n    %s",
                                      record.DocFile.toUtf8().constData()),
                    MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // The path waits in a member because the posted command runs only after this method has
        // returned. The result is 1 although no drawing was opened.
        m_stdsFile = record.DocFile;
        if (CMainFrame* frame = GetMainFrame())
            frame->PostCommand(RCmd::ImportStds);
        return 1;
    }
    // Other files than drawings go to the desktop (documents only, never programs).
    if (record.OpenFile())
        return 0;
    CSorbelDoc* doc = GetSorbelDoc();
    return doc ? doc->GetHistory().OpenAndAdd(record) : 0;
}

// Opens a record and makes its entry in the list the current one. The project is marked open and
// labelled even when the drawing could not be opened.
int CSbvCmdMgr::OpenDwgRecord(CSbvDwgTag& record)
{
    const bool copy = m_proj->AutoSave && record.MaySave();
    // The ID and the file are copied so that the entry can be looked up afresh after opening,
    // instead of relying on the reference passed in.
    const QString docId = record.DocID;
    const int fetched = FetchPlanroomDwg(record, copy);
    // Read after the fetch, because a plan-room drawing has no file before its download.
    const QString file = record.DocFile;
    const int opened = fetched ? OpenDwgTag(record, copy) : 0;
    if (!GetCurProjId().isEmpty()) {
        m_projOpen = 1;
        SetProjLabel(m_proj->Desc);
    }
    if (opened) {
        CSbvDwgTag* listed = docId.isEmpty() ? FindDwgByFile(file) : FindDwgById(docId);
        SetCurDwgRec(listed);
        // A download the project keeps becomes one of its drawings.
        if (listed && docId.isEmpty() && copy && listed->GetSource())
            AddDnldDwgToProj(*listed);
        return opened;
    }
    CSorbelDwg* dwg = OpenDwg();
    // The part of an ID before the first dot is its project: "12.5" belongs to project "12". A
    // drawing left open from another project is closed, while one of this project or without an ID
    // stays open and only loses its record.
    if (dwg && !dwg->GetID().isEmpty() && dwg->GetID().section(QLatin1Char('.'), 0, 0) != GetCurProjId())
        CloseCurDwg();
    else
        ClearCurDwgRec();
    return 0;
}

// Everything that can refuse the change comes before the drawing is fetched or opened: first the
// search, then unsaved changes. A refusal returns 0 and leaves the open drawing in place.
int CSbvCmdMgr::OpenDwgFromList(CSbvDwgTag& record)
{
    // Filled in first, because the search hook below is asked with the project of the drawing to
    // be opened.
    if (record.ProjID.isEmpty())
        record.ProjID = GetCurProjId();
    const RShellHooks& hooks = GetShellHooks();
    if (hooks.psrchConfirmLeave && !hooks.psrchConfirmLeave(record.ProjID))
        return 0;
    if (CSorbelDoc* doc = GetSorbelDoc(); doc && !doc->SaveModified())
        return 0;
    if (IsRepostedDwg(record))
        return OpenRepostedDwg(record);
    return OpenDwgTag(record, m_proj->AutoSave && record.MaySave());
}

void CSbvCmdMgr::CloseCurDwg()
{
    m_dwgShown = 0;
    if (CSorbelDoc* doc = GetSorbelDoc())
        doc->ResetToEmpty();
    ClearCurDwgRec();
}

void CSbvCmdMgr::OnDwgTagChanged(const QString& docId)
{
    if (CPSrchMgr* psrch = CPSrchMgr::Get(false))
        psrch->DropDrawing(docId);
}

// Goes by the document's drawing, not by the current record. A drawing without an ID has no row to
// delete, so nothing happens.
void CSbvCmdMgr::DeleteCurDwg(bool deleteFile)
{
    if (CSorbelDwg* dwg = OpenDwg(); dwg && !dwg->GetID().isEmpty())
        DeleteDwg(dwg->GetID(), deleteFile);
}

// Deletes the row, then the list's record, then the file if that is wanted and allowed, and
// finally shows another drawing if the deleted one was open. If the row cannot be deleted, the
// list and the file stay as they are.
int CSbvCmdMgr::DeleteDwg(const QString& docId, bool deleteFile)
{
    CSbvProjDBMgr* db = Db();
    if (!db || docId.isEmpty())
        return 0;
    // Found out now, because both the record and the row that name the file are gone by the time
    // it may be removed. A drawing outside the list is looked up in the database.
    QString file;
    if (const CSbvDwgTag* listed = FindDwgById(docId))
        file = listed->DocFile;
    else if (CSbvDwgTag stored; db->LoadDwgTag(docId, stored))
        file = stored.DocFile;
    // Asked before the deletion, while the drawing's rows are still there to be counted.
    const bool hadDoxes = db->HasDoxes(docId);
    // Before the rows go: a search still running on the drawing would store its row again.
    OnDwgTagChanged(docId);
    QString error;
    if (!db->DeleteDwg(docId, error, true)) {
        RMessageBox(error, MB_OK | MB_ICONERROR);
        return 0;
    }
    if (const auto& selector = GetShellHooks().selectorDwgDeleted)
        selector(docId);
    // Settled before the erase, which frees the record m_curDwg points to.
    const bool wasCurrent = m_curDwg && m_curDwg->DocID == docId;
    // The folders hold the records: they let go of the one that goes first.
    for (const auto& listed : m_dwgs)
        if (m_labelMgr && listed->DocID == docId)
            m_labelMgr->OnDwgRemoved(*listed);
    std::erase_if(m_dwgs, [&](const std::unique_ptr<CSbvDwgTag>& dwg) { return dwg->DocID == docId; });
    if (wasCurrent)
        m_curDwg = nullptr;
    // Only a file inside the project's folder that no other drawing of the list names is the
    // drawing's own to delete.
    const QString folder = MakeCanonicalPath(m_proj->Folder);
    if (deleteFile && !file.isEmpty() && !folder.isEmpty() && PathStartsWith(folder, MakeCanonicalPath(file)) &&
        !FindDwgByFile(file))
        QFile::remove(file);
    if (hadDoxes)
        db->RecalcItemTreeIfFlagged(GetCurProjId());

    CSorbelDoc* doc = GetSorbelDoc();
    CSorbelDwg* dwg = OpenDwg();
    // True when a different drawing is open and can simply stay. If the deleted one was open, the
    // history drops it and reports whether another took its place.
    bool opened = dwg && dwg->GetID() != docId;
    if (doc && dwg && dwg->GetID() == docId)
        opened = doc->GetHistory().RemoveCurrent();
    else if (doc)
        doc->GetHistory().RemoveDwgEntries(docId);
    if (!opened) {
        bool first = false;
        if (!m_dwgs.empty()) {
            CSbvDwgTag& next = *m_dwgs.front();
            // A record with a file is opened directly, without the questions OpenDwgFromList asks
            // before leaving a drawing. If this fails or the list is empty, the document is
            // closed.
            first = !next.DocFile.isEmpty() ? OpenDwgTag(next, false) != 0 : OpenDwgFromList(next) != 0;
        }
        if (!first)
            CloseCurDwg();
    }
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
    return 1;
}

// Moves to the next page, or past the last page to the first page of the next drawing that is not
// hidden, and carries the rotation and the view along where they fit. Returns 0 at the end of the
// list or when loading fails.
int CSbvCmdMgr::StepToNextPage()
{
    CSorbelDoc* doc = GetSorbelDoc();
    CSorbelDwg* dwg = OpenDwg();
    if (!doc || !dwg)
        return 0;
    // These describe the page being left and must be read before anything is loaded.
    const int page = dwg->GetImgPage();
    const int rotation = dwg->GetImgRotation();
    const bool wide = dwg->IsLandscapeAt(-1);
    const QString view = doc->GetView().GetViewText(false);
    if (page + 1 < dwg->GetPageCount()) {
        if (!doc->LoadPage(page + 1))
            return 0;
        UpdatePageInfo();
    } else {
        CSbvDwgTag* next = nullptr;
        // Without a current record the index is -1 and n starts at 0, which the test n >= 1
        // rejects. With the current drawing at 2 and a hidden one at 3, the step goes to 4.
        for (int n = IndexOfCurDwg() + 1; n >= 1 && n < int(m_dwgs.size()) && !next; ++n) {
            if (!m_dwgs[size_t(n)]->Hidden)
                next = m_dwgs[size_t(n)].get();
        }
        if (!next)
            return 0;
        // The view of the page being left is to be carried over, so the record's own is dropped
        // before it opens.
        next->ViewText.clear();
        if (!OpenDwgFromList(*next))
            return 0;
        // The pointer from before belongs to the drawing that was left, so it is fetched again.
        dwg = OpenDwg();
        if (!dwg)
            return 0;
        if (dwg->GetImgPage() != 0)
            doc->LoadPage(0);
    }
    int stored = 0;
    CSbvProjDBMgr* db = Db();
    // Only whether the page has a stored rotation matters here: if it has one, that wins over the
    // rotation carried along.
    const bool hasOwn =
        db && !dwg->GetID().isEmpty() && db->GetDwgPageRotation(dwg->GetID(), dwg->GetImgPage(), stored);
    // The rotation is carried only if the new page would then lie the same way as the page that
    // was left. A wide page followed by one that would stand upright at that rotation leaves the
    // new page as it is.
    if (!hasOwn && dwg->IsLandscapeAt(rotation) == wide && dwg->GetImgRotation() != rotation) {
        dwg->SetImgRotation(rotation);
        doc->UpdateAllViews(CSorbelDoc::HintPageLoaded);
    }
    // A view of a wide page does not fit an upright one, so it is carried over only between pages
    // that lie the same way.
    if (dwg->IsLandscapeAt(-1) == wide) {
        // The view text names its page: without one it would send the drawing back to page 1.
        QString kept = view;
        if (dwg->GetImgPage() != 0)
            AppendListInt(kept, dwg->GetImgPage());
        doc->GetView().SetViewText(kept);
    }
    return 1;
}

// The direction is also the loop's step and must not be 0. Without a current record, +1 begins at
// the first drawing and -1 finds nothing. Hidden drawings are skipped, and the ends of the list do
// not wrap round.
void CSbvCmdMgr::StepDwg(int direction)
{
    if (!ViewCanEdit() || !CanLeaveDwgView())
        return;
    for (int n = IndexOfCurDwg() + direction; n >= 0 && n < int(m_dwgs.size()); n += direction) {
        CSbvDwgTag& record = *m_dwgs[size_t(n)];
        if (!record.Hidden) {
            OpenDwgFromList(record);
            return;
        }
    }
}

// True lets the caller go on to its file dialog. Choosing a new project instead posts that command
// and returns false, as does closing the hint without OK.
bool CSbvCmdMgr::MayOpenDwgFile()
{
    if (!CDlgHintOpenDwg::IsOn())
        return true;
    CMainFrame* frame = GetMainFrame();
    CDlgHintOpenDwg hint(frame);
    const int result = hint.exec();
    // The user would rather have a project for the drawing.
    if (result == CDlgHintOpenDwg::ResultNewProj && frame)
        frame->PostCommand(RCmd::NewProject);
    return result == IDOK;
}

// Keeps a copy, so the list may be read again before the kept drawing is opened; the command then
// finds the list's own record by its ID or remote address.
void CSbvCmdMgr::SetKeptDwg(const CSbvDwgTag& record) { m_keptDwg = CopyDwgTag(record); }

void CSbvCmdMgr::UpdatePageInfo()
{
    if (const CSorbelDwg* dwg = OpenDwg())
        SetPageInfo(dwg->GetImgPage(), dwg->GetPageCount());
    else
        SetPageInfo(-1, 0);
}

void CSbvCmdMgr::PageChanged()
{
    UpdatePageInfo();
    NotifyCtrlPanels(CSbvViewNotify::PageChanged);
}

// Pages count from 0, so a drawing of 5 pages accepts 0 to 4. The page already shown returns 0
// like a failure. Whether the view can be left is asked last, only when there is a page to change
// to.
int CSbvCmdMgr::GoToPage(int page)
{
    CSorbelDoc* doc = GetSorbelDoc();
    CSorbelDwg* dwg = OpenDwg();
    if (!doc || !dwg || page == dwg->GetImgPage() || page < 0 || page >= dwg->GetPageCount() || !CanLeaveDwgView())
        return 0;
    if (!doc->LoadPage(page))
        return 0;
    PageChanged();
    return 1;
}

// Without Shift the drawing first scrolls down, and the page turns only once its bottom is
// reached. With Shift the page turns at once. Scrolling needs no leave from the edit, so those
// checks come after it.
void CSbvCmdMgr::NextPage(bool shift)
{
    CSorbelDoc* doc = GetSorbelDoc();
    CSorbelDwg* dwg = OpenDwg();
    if (!doc || !dwg)
        return;
    CSorbelVw& view = doc->GetView();
    if (!shift && !view.IsDwgAtBottom()) {
        view.ScrollDwgPage(true);
        return;
    }
    if (!ViewCanEdit() || !CanLeaveDwgView())
        return;
    if (dwg->GetImgPage() + 1 < dwg->GetPageCount() && doc->LoadPage(dwg->GetImgPage() + 1))
        PageChanged();
}

void CSbvCmdMgr::PrevPage(bool shift)
{
    CSorbelDoc* doc = GetSorbelDoc();
    CSorbelDwg* dwg = OpenDwg();
    if (!doc || !dwg)
        return;
    CSorbelVw& view = doc->GetView();
    if (!shift && !view.IsDwgAtTop()) {
        view.ScrollDwgPage(false);
        return;
    }
    if (!ViewCanEdit() || !CanLeaveItemTree())
        return;
    if (dwg->GetImgPage() > 0 && doc->LoadPage(dwg->GetImgPage() - 1)) {
        PageChanged();
        // Reading backwards continues from the bottom of the previous page. With Shift the scroll
        // position is left to the page load.
        if (!shift)
            view.ScrollDwgToBottom();
    }
}

// Copies, because the command that uses the pair is posted and the list may be read again before
// it runs.
void CSbvCmdMgr::SetPendingCmp(const CSbvDwgTag& record, const CSbvDwgTag& newest)
{
    m_cmpOld = CopyDwgTag(record);
    m_cmpNew = CopyDwgTag(newest);
}

// Follows the links from version to version through the list and returns the last one reached, or
// null if the list has no newer one. With A linking to B and B to C, starting at A gives C.
CSbvDwgTag* CSbvCmdMgr::FindNewestVersion(const CSbvDwgTag& record) const
{
    CSbvDwgTag* newest = nullptr;
    QSet<const CSbvDwgTag*> seen{&record};
    // Links that lead back to a version already seen end the walk.
    for (const CSbvDwgTag* at = &record;;) {
        CSbvDwgTag* next = FindDwgByRemoteId(at->NextVersRemID);
        // The record may be a copy, as in ShowCompareMenu, and then its address never equals that
        // of the list's own entry. Comparing the IDs recognises the starting drawing in that case
        // too.
        if (!next || seen.contains(next) || (!record.DocID.isEmpty() && next->DocID == record.DocID))
            return newest;
        seen.insert(next);
        newest = next;
        at = next;
    }
}

void CSbvCmdMgr::ShowCompareMenu(const CSbvDwgTag& record, const QPoint& at)
{
    // The menu runs its own event loop, in which the list may be read again.
    const std::unique_ptr<CSbvDwgTag> kept = CopyDwgTag(record);
    QMenu menu(GetMainFrame());
    QAction* compare = menu.addAction(QStringLiteral("Compare to latest version"));
    compare->setEnabled(FindNewestVersion(*kept) != nullptr);
    bool chosen = false;
    QObject::connect(compare, &QAction::triggered, &menu, [&chosen] { chosen = true; });
    menu.exec(at);
    // The versions are followed again after the menu closes, as a pointer found before it could
    // belong to a list that has since been replaced.
    const CSbvDwgTag* newest = chosen ? FindNewestVersion(*kept) : nullptr;
    if (!newest)
        return;
    SetPendingCmp(*kept, *newest);
    if (CMainFrame* frame = GetMainFrame())
        frame->PostCommand(RCmd::CompareToLatest);
}

// Opens the older drawing, makes sure the newer one has a file, and then starts the comparison on
// the open drawing. Any step that fails or is refused ends the command.
void CSbvCmdMgr::CompareToLatest()
{
    // The pair goes whatever happens below.
    const std::unique_ptr<CSbvDwgTag> old = std::move(m_cmpOld);
    const std::unique_ptr<CSbvDwgTag> pendingNew = std::move(m_cmpNew);
    if (!old || !pendingNew || !ViewCanEdit() || !CanLeaveItemTree() || !CanLeaveDwgView())
        return;
    // The list's own record where there is one, so that what a download changes stays there.
    const auto listed = [this](CSbvDwgTag& copy) -> CSbvDwgTag& {
        // A drawing without a row has only its remote address to be found by. If the list has no
        // match, the copy itself is used.
        CSbvDwgTag* found = copy.DocID.isEmpty() ? FindDwgByRemoteId(copy.RemoteURL) : FindDwgById(copy.DocID);
        return found ? *found : copy;
    };
    CSbvDwgTag& selected = listed(*old);
    // The comparison is loaded into the open drawing, so the older version must be open first. It
    // is not opened again if it is already current.
    if (!(m_curDwg && m_curDwg->IsSameDwg(selected)) && !OpenDwgRecord(selected))
        return;
    // Looked up only after the older drawing has been opened, since opening may change the list.
    CSbvDwgTag& newest = listed(*pendingNew);
    if (newest.DocFile.isEmpty() && newest.GetSource()) {
        const RPlanroomHooks& planroom = GetPlanroomHooks();
        if (!planroom.downloadDwg || !planroom.downloadDwg(newest))
            return;
        if (planroom.copyDwgIntoProj)
            planroom.copyDwgIntoProj(newest);
    }
    // Filled after the download, so that the file and the ID are those the newer record has now.
    CSbvDwgCmp record;
    record.OldDwgID = old->DocID;
    record.NewDwgID = newest.DocID;
    record.NewFile = newest.DocFile;
    record.NewProjID = newest.ProjID;
    record.Desc = newest.Desc;
    StartDwgCmp(record);
}

// Without a label manager the refresh goes to the FTP hook, if there is one. Otherwise the
// synchronisation runs through its hooks in order: prepare, synchronise, then complete the update,
// or rebuild the folders if it failed. The drawing that was current is opened again in both
// outcomes.
void CSbvCmdMgr::RefreshFromPlanroom()
{
    const RPlanroomHooks& planroom = GetPlanroomHooks();
    if (!planroom.hasLabelMgr || !planroom.hasLabelMgr()) {
        if (planroom.refreshFromFtp)
            planroom.refreshFromFtp(true, true);
        return;
    }
    const bool projOpen = !GetCurProjId().isEmpty();
    // Kept as text, because the record they come from may not survive the synchronisation.
    const QString docId = m_curDwg ? m_curDwg->DocID : QString();
    const QString remoteId = m_curDwg ? m_curDwg->RemoteURL : QString();
    if (planroom.labelPrepare)
        planroom.labelPrepare();
    QString error;
    const bool synced = planroom.labelSync && planroom.labelSync(error);
    if (!synced) {
        if (projOpen && planroom.labelRebuildFolders)
            planroom.labelRebuildFolders();
        // A failure without a text is passed over silently.
        if (!error.isEmpty())
            RMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    } else if (projOpen && planroom.labelCompleteUpdate) {
        planroom.labelCompleteUpdate();
    }
    // The synchronisation may have rebuilt the list: the record is found again.
    CSbvDwgTag* again = FindDwgById(docId);
    // Needed for a drawing that had no row, whose ID is empty and finds nothing.
    if (!again)
        again = FindDwgByRemoteId(remoteId);
    if (again)
        OpenDwgRecord(*again);
}

void CSbvCmdMgr::GenerateGridDwg()
{
    if (!CanLeaveDwgView())
        return;
    CDlgGridGen dlg(GetMainFrame(), CDlgGridGen::Idd);
    if (!GetCurProjId().isEmpty())
        dlg.SetProject(m_proj.get());
    // The dialog can also be accepted without adding the result to the project; nothing is left to
    // do here then.
    if (dlg.exec() != QDialog::Accepted || !dlg.GetAddToProj() || dlg.GetOutputFile().isEmpty())
        return;
    CSbvProjDBMgr* db = Db();
    if (!db || GetCurProjId().isEmpty())
        return;
    QString docId;
    QString error;
    if (!db->AddDwgFile(dlg.GetOutputFile(), *m_proj, docId, nullptr, &error)) {
        RMessageBox(error, MB_OK | MB_ICONERROR);
        return;
    }
    // The new row must be in the list before it can be found by its ID and opened.
    ReloadDwgList();
    ClearTreeCaches(true, false);
    if (CSbvDwgTag* record = FindDwgById(docId))
        OpenDwgFromList(*record);
    NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
}

void CSbvCmdMgr::AddDwgCommands()
{
    // Called when a page command runs, so it sees the keyboard at that moment and not at
    // registration.
    const auto shiftDown = [] { return (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0; };
    m_rangeCmds.On(RCmd::GoToPage, [this](UINT) {
        // A negative page means that none was requested. The drawing gets the focus back whether
        // or not the page changed.
        if (m_reqPage >= 0 && CanLeaveItemTree())
            GoToPage(m_reqPage);
        if (CSorbelDoc* doc = GetSorbelDoc())
            doc->GetView().FocusDwg();
    });
    m_rangeCmds.On(RCmd::OpenKeptDwg, [this](UINT) {
        if (!m_keptDwg)
            return;
        // The kept record is only a copy, so the list's own is opened. If the drawing has left the
        // list, only the focus moves.
        CSbvDwgTag* record =
            !m_keptDwg->DocID.isEmpty() ? FindDwgById(m_keptDwg->DocID) : FindDwgByRemoteId(m_keptDwg->RemoteURL);
        if (record)
            OpenDwgFromList(*record);
        if (CSorbelDoc* doc = GetSorbelDoc())
            doc->GetView().FocusDwg();
    });
    // The file stays on disk: this command removes the drawing from the project only.
    m_rangeCmds.On(RCmd::DeleteCurDwg, [this](UINT) { DeleteCurDwg(false); });
    m_rangeCmds.On(RCmd::NextDwg, [this](UINT) { StepDwg(+1); });
    m_rangeCmds.On(RCmd::PrevDwg, [this](UINT) { StepDwg(-1); });
    // Drawings were added to the project: the lists show them, the open one stays current.
    const auto ShowAddedDwgs = [this] {
        ReloadDwgList();
        if (const CSorbelDwg* dwg = OpenDwg())
            SetCurDwgRec(FindDwgById(dwg->GetID()));
        NotifyCtrlPanels(CSbvViewNotify::DwgRecsChanged);
    };
    m_rangeCmds.On(
        RCmd::ScanDwgs,
        [this, ShowAddedDwgs](UINT) {
            if (!CanLeaveDwgView() || GetCurProjId().isEmpty())
                return;
            if (!CDlgDocScan::ScanAndAdd(*m_proj, GetMainFrame()))
                return;
            ShowAddedDwgs();
        },
        [this](RCmdUI& ui) { ui.Enable(ViewCanEdit() && !GetCurProjId().isEmpty()); });
    m_rangeCmds.On(
        RCmd::ImportZip,
        [this, ShowAddedDwgs](UINT) {
            CMainFrame* frame = GetMainFrame();
            if (!frame || !CanLeaveDwgView() || GetCurProjId().isEmpty() || !m_proj)
                return;
            QFileDialog files(frame, QStringLiteral("Import drawings from..."), QString(),
                              QStringLiteral("Zip Files (*.zip);;All files (*.*)"));
            files.setOption(QFileDialog::DontUseNativeDialog);
            files.setFileMode(QFileDialog::ExistingFile);
            files.setDefaultSuffix(QStringLiteral("zip"));
            if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty())
                return;
            CDlgZipImport dialog(files.selectedFiles().first(), *m_proj, frame);
            if (dialog.exec() != QDialog::Accepted)
                return;
            ShowAddedDwgs();
        },
        [this](RCmdUI& ui) { ui.Enable(ViewCanEdit() && !GetCurProjId().isEmpty()); });
    m_rangeCmds.On(
        RCmd::OpenDwgFile,
        [this](UINT) {
            CMainFrame* frame = GetMainFrame();
            // The hint comes last, so the user is not asked about a project when the command
            // cannot go on anyway.
            if (!frame || !CanLeaveDwgView() || !MayOpenDwgFile())
                return;
            const QString path = QFileDialog::getOpenFileName(frame, QStringLiteral("Open"), QString(),
                                                              DwgOpenFilter(), nullptr,
                                                              QFileDialog::DontUseNativeDialog);
            if (!path.isEmpty())
                frame->GetActiveDocument()->OnOpenDocument(path);
        },
        [](RCmdUI& ui) { ui.Enable(ViewCanEdit()); });
    m_rangeCmds.On(RCmd::CompareToLatest, [this](UINT) { CompareToLatest(); });
    m_rangeCmds.On(
        RCmd::RefreshPlanroom, [this](UINT) { RefreshFromPlanroom(); },
        [this](RCmdUI& ui) {
            const RPlanroomHooks& planroom = GetPlanroomHooks();
            const QString projId = GetCurProjId();
            // Either source is enough, a label manager or an FTP site of this project. Each hook
            // may be unset and is tested before it is called.
            const bool source = (planroom.hasLabelMgr && planroom.hasLabelMgr()) ||
                                (planroom.hasFtpSite && !projId.isEmpty() && planroom.hasFtpSite(projId));
            ui.Enable(ViewCanEdit() && !projId.isEmpty() && source);
        });
    m_rangeCmds.On(
        RCmd::GenerateGridDwg, [this](UINT) { GenerateGridDwg(); },
        [this](RCmdUI& ui) { ui.Enable(ViewCanEdit() && !GetCurProjId().isEmpty()); });
    m_rangeCmds.On(RCmd::NextPage, [this, shiftDown](UINT) { NextPage(shiftDown()); });
    m_rangeCmds.On(RCmd::PrevPage, [this, shiftDown](UINT) { PrevPage(shiftDown()); });
}
