// The drawing history of the document and the missing-file check before a drawing opens.
#include "shell/DwgHistory.h"

#include "stores/SbvProjDBMgr.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "model/doxels/SbvDox.h"
#include "projects/dialogs/DlgDocNotFnd.h"
#include "model/projects/SbvDwgTag.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/ViewNotify.h"
#include "model/drawing/SorbelDwg.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

// Keeps the list of visited drawings behind Back and Forward, and asks the user about a drawing
// whose file is gone. Open and OpenAndAdd take a record through the file check, the document and
// the command manager; Go and GoToDwg do the same around the stored list. The entries, m_pos and
// the project keys change together: Append and Truncate keep m_pos on an entry, or at -1 when the
// list is empty. The view text is read from the window before a move and set again after it. The
// source key computed here stands in for a missing DocID when records are compared.
QString DwgSourceKey(const CSbvDwgTag& record)
{
    const CSbvDwgSource* source = record.GetSource();
    return source ? source->GetIdentifier() : QString();
}

CSbvDwgHistory::CSbvDwgHistory(CSorbelDoc& doc) : m_doc(doc) {}

CSbvDwgHistory::~CSbvDwgHistory() = default;

// An index out of range, such as the -1 of an empty history, gives null, so callers pass m_pos
// unchecked. The history owns the record; the pointer dies when its entry is removed or replaced.
const CSbvDwgTag* CSbvDwgHistory::GetEntry(int n) const
{
    return n >= 0 && n < GetCount() ? m_entries[size_t(n)].record.get() : nullptr;
}

// The DocIDs decide only when both records have one; otherwise the source keys do. Two entries
// with neither in common count as different drawings.
bool CSbvDwgHistory::IsSameDwg(const REntry& a, const REntry& b)
{
    if (!a.record->DocID.isEmpty() && !b.record->DocID.isEmpty())
        return a.record->DocID == b.record->DocID;
    return !a.sourceKey.isEmpty() && a.sourceKey == b.sourceKey;
}

// Drops nothing itself: the caller first removes the entries after m_pos, or the new entry would
// land behind them. The first entry also fixes the project that later records are compared with.
void CSbvDwgHistory::Append(REntry entry)
{
    if (m_entries.empty()) {
        m_projId = entry.record->ProjID;
        m_sourceKey = entry.sourceKey;
    }
    m_entries.push_back(std::move(entry));
    m_pos = GetCount() - 1;
}

void CSbvDwgHistory::Add(const CSbvDwgTag& record)
{
    // Copied before the list is cut, because the record may belong to an entry that Truncate or
    // ClearHistory destroys.
    REntry entry{CopyDwgTag(record), DwgSourceKey(record)};
    // Empty keys never match, so a record without a project or source starts a new history.
    const bool sameProject = (!m_projId.isEmpty() && record.ProjID == m_projId) ||
                             (!m_sourceKey.isEmpty() && entry.sourceKey == m_sourceKey);
    // With four entries and m_pos at 1, a record of the same project keeps entries 0 and 1 and
    // becomes entry 2.
    if (!m_entries.empty() && sameProject)
        Truncate(m_pos + 1);
    else
        ClearHistory();
    Append(std::move(entry));
}

int CSbvDwgHistory::Open(CSbvDwgTag& record)
{
    // The check comes first because it may put a newly located file into the record that OpenTag
    // is then given.
    if (!HandleDwgFileMissing(record))
        return 0;
    if (!m_doc.OpenTag(record))
        return 0;
    if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find())
        mgr->OnDwgOpened(&record);
    return 1;
}

int CSbvDwgHistory::OpenAndAdd(CSbvDwgTag& record)
{
    if (!m_doc.SaveModified())
        return 0;
    if (!Open(record))
        return 0;
    // Added only after opening, so the copy holds a located file path and a failed opening leaves
    // the history as it was.
    Add(record);
    return 1;
}

void CSbvDwgHistory::ApplyView(const QString& view)
{
    CSorbelDwg* dwg = m_doc.GetDwg();
    const int page = dwg ? dwg->GetImgPage() : -1;
    m_doc.GetView().SetViewText(view);
    // The pointer is compared before it is used again, so the page is read only from a drawing the
    // document still has.
    if (dwg && dwg == m_doc.GetDwg() && dwg->GetImgPage() != page) {
        if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find())
            mgr->PageChanged();
    }
}

int CSbvDwgHistory::Go(int delta)
{
    const int target = m_pos + delta;
    if (m_pos < 0 || target < 0 || target >= GetCount() || delta == 0)
        return 0;
    // The view is stored before the save prompt, so it stays in the current entry even when the
    // move is then refused.
    REntry& current = m_entries[size_t(m_pos)];
    if (m_doc.GetDwg())
        current.record->ViewText = m_doc.GetView().GetViewText(true);
    REntry& next = m_entries[size_t(target)];
    const QString view = next.record->ViewText;
    // Another view of the open drawing needs no prompt and no reopening; only the view text is
    // applied.
    if (!m_doc.GetDwg() || !IsSameDwg(current, next)) {
        if (!m_doc.SaveModified())
            return 0;
        // The drawing opens at the view kept in the entry.
        if (!HandleDwgFileMissing(*next.record) || !m_doc.OpenTag(*next.record))
            return 0;
        if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find())
            mgr->OnDwgOpened(next.record.get());
    }
    m_pos = target;
    ApplyView(view);
    return 1;
}

void CSbvDwgHistory::Back()
{
    if (CanBack())
        Go(-1);
}

void CSbvDwgHistory::Forward()
{
    if (CanForward())
        Go(+1);
}

int CSbvDwgHistory::GoToDwg(const QString& docId, const QString& viewName, const QString& doxId, bool checkFirst)
{
    // Both questions come before anything is changed, so a refusal leaves document and history
    // untouched.
    if (checkFirst && (!CanLeaveItemTree() || !m_doc.GetView().CanLeaveDwg()))
        return 0;
    CSorbelDwg* dwg = m_doc.GetDwg();
    const CSbvDwgTag* current = GetEntry(m_pos);
    QString currentId;
    if (current && dwg) {
        // The document shows a drawing the current entry doesn't describe, so the list no longer
        // leads to it and is dropped.
        if (current->DocID != dwg->GetID()) {
            ClearHistory();
            current = nullptr;
        } else {
            m_entries[size_t(m_pos)].record->ViewText = m_doc.GetView().GetViewText(true);
            currentId = current->DocID;
        }
    }
    REntry entry;
    if (!dwg || dwg->GetID() != docId) {
        if (!m_doc.SaveModified())
            return 0;
        auto record = std::make_unique<CSbvDwgTag>();
        CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
        if (!db || !db->IsOpen() || !db->LoadDwgTag(docId, *record))
            return 0;
        if (!HandleDwgFileMissing(*record) || !m_doc.OpenTag(*record))
            return 0;
        if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find())
            mgr->OnDwgOpened(record.get());
        entry.record = std::move(record);
    } else if (current) {
        // The drawing is already open: its current record is copied, and the step differs from the
        // last one only by its view.
        entry.record = CopyDwgTag(*current);
        entry.sourceKey = m_entries[size_t(m_pos)].sourceKey;
    } else {
        auto record = std::make_unique<CSbvDwgTag>();
        CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
        if (db && db->IsOpen() && !db->LoadDwgTag(docId, *record))
            return 0;
        entry.record = std::move(record);
    }
    // A measurement on another page is shown on its own page.
    if (const CSbvDox* dox = doxId.isEmpty() || !m_doc.GetDwg() ? nullptr : m_doc.GetDwg()->FindDoxById(doxId);
        dox && dox->GetVals().Page != m_doc.GetDwg()->GetImgPage()) {
        if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find())
            mgr->GoToPage(dox->GetVals().Page);
        else
            m_doc.LoadPage(dox->GetVals().Page);
    }
    // A measurement ID takes precedence over the view name when both are given.
    if (!viewName.isEmpty() || !doxId.isEmpty())
        m_doc.GetView().ShowDox(doxId.isEmpty() ? viewName : doxId);

    // Read after the page change and ShowDox, so the entry holds the view the user ends up with.
    // If drawing and view equal those of the current entry, no step is recorded and the entries
    // ahead stay.
    const QString view = m_doc.GetView().GetViewText(true);
    const bool sameView = current && currentId == entry.record->DocID && current->ViewText == view;
    if (!sameView) {
        entry.record->ViewText = view;
        if (!m_entries.empty())
            Truncate(m_pos + 1);
        Append(std::move(entry));
    }
    return 1;
}

// A negative count acts as 0, and one above the size removes nothing. m_pos moves only when its
// entry went: with m_pos at 3, Truncate(2) sets it to 1.
void CSbvDwgHistory::Truncate(int count)
{
    if (count < 0)
        count = 0;
    if (count < GetCount())
        m_entries.resize(size_t(count));
    if (m_pos >= GetCount())
        m_pos = GetCount() - 1;
    if (count == 0) {
        m_pos = -1;
        m_projId.clear();
        m_sourceKey.clear();
    }
}

void CSbvDwgHistory::ClearHistory() { Truncate(0); }

bool CSbvDwgHistory::RemoveCurrent()
{
    m_doc.SetModified(false);
    const CSbvDwgTag* current = GetEntry(m_pos);
    if (current) {
        // Copied because erasing the entries destroys the record that current points to.
        const QString docId = current->DocID;
        std::erase_if(m_entries, [&](const REntry& e) { return !docId.isEmpty() && e.record->DocID == docId; });
    }
    m_pos = GetCount() - 1;
    // Tries the entries from the newest back and drops each one that does not open, so the one
    // opened is always last and m_pos is its index.
    while (!m_entries.empty()) {
        REntry& last = m_entries.back();
        if (HandleDwgFileMissing(*last.record) && m_doc.OpenTag(*last.record)) {
            m_pos = GetCount() - 1;
            if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find())
                mgr->OnDwgOpened(last.record.get());
            ApplyView(last.record->ViewText);
            return true;
        }
        m_entries.pop_back();
    }
    ClearHistory();
    return false;
}

void CSbvDwgHistory::RemoveDwgEntries(const QString& docId)
{
    if (docId.isEmpty())
        return;
    int pos = m_pos;
    // Runs downwards so that an erasure doesn't shift the indexes still to be visited. Removing A
    // from A, B, A, C with the position on C takes it from 3 to 2 to 1, still on C.
    for (int n = GetCount() - 1; n >= 0; --n) {
        if (m_entries[size_t(n)].record->DocID != docId)
            continue;
        m_entries.erase(m_entries.begin() + n);
        if (n <= pos)
            --pos;
    }
    if (m_entries.empty())
        ClearHistory();
    else
        m_pos = std::clamp(pos, 0, GetCount() - 1);
}

void CSbvDwgHistory::ReplaceBySource(const CSbvDwgTag& record, const QString& remoteId)
{
    for (REntry& entry : m_entries) {
        if (entry.record->CurrVersRemID != remoteId)
            continue;
        // Taken out first, since the next line destroys the old record together with its view.
        const QString view = entry.record->ViewText;
        entry.record = CopyDwgTag(record);
        entry.record->ViewText = view;
        entry.sourceKey = DwgSourceKey(record);
    }
}

void CSbvDwgHistory::SetDwgFileAndUrl(const QString& docId, const QString& file, const QString& url)
{
    // The loop runs to the end because one drawing can have several entries, one for each view
    // visited.
    for (REntry& entry : m_entries) {
        if (entry.record->DocID == docId) {
            entry.record->DocFile = file;
            entry.record->RemoteURL = url;
        }
    }
}

void CSbvDwgHistory::SetDocFileById(const QString& docId, const QString& file)
{
    for (REntry& entry : m_entries) {
        if (entry.record->DocID == docId)
            entry.record->DocFile = file;
    }
}

void DeleteDwgLater(const QString& docId)
{
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return;
    // The frame may be destroyed before the queued call runs; the guard is null then. The ID is
    // captured by value because the record may be gone too.
    QPointer<CMainFrame> guard(frame);
    QMetaObject::invokeMethod(
        frame,
        [guard, docId] {
            if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find(); guard && mgr)
                mgr->DeleteDwg(docId, false);
        },
        Qt::QueuedConnection);
}

bool CSbvDwgHistory::HandleDwgFileMissing(CSbvDwgTag& record)
{
    // A record without an ID or a file path passes as not missing, and OpenTag decides about it.
    if (record.DocID.isEmpty() || record.DocFile.isEmpty() || QFileInfo::exists(record.DocFile))
        return true;
    const QFileInfo missing(record.DocFile);
    // The suffix gets its dot back: "plan.tif" gives ".tif" and the filter "*.tif"; a name without
    // a suffix gives "*".
    const QString ext = missing.suffix().isEmpty() ? QString() : QLatin1Char('.') + missing.suffix();
    QWidget* parent = GetMainFrame();
    for (;;) {
        CDlgDocNotFnd dialog(missing.fileName(), record.Desc, missing.absolutePath(), ext, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        switch (dialog.GetChoice()) {
        case CDlgDocNotFnd::Locate: {
            QFileDialog files(parent, QStringLiteral("File Drawing \"%1\"...").arg(record.Desc), missing.absolutePath(),
                              QStringLiteral("Drawing File (*%1)").arg(ext));
            files.setFileMode(QFileDialog::ExistingFile);
            files.setOption(QFileDialog::DontUseNativeDialog);
            // Cancelling the file dialog returns to the question instead of giving up the opening.
            if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty())
                continue;
            const QString chosen = files.selectedFiles().constFirst();
            SetDocFileById(record.DocID, chosen);
            if (CSbvCmdMgr* mgr = CSbvCmdMgr::Find())
                mgr->SetDwgFileById(record.DocID, chosen);
            if (CSbvProjDBMgr* db = CSbvProjDBMgr::Find(); db && db->IsOpen())
                db->SetDwgFileTypePath(record.DocID, chosen, ext, record.ProjRelPath);
            // Needed although the history was updated above: the record may be one that is not in
            // the list yet, as in GoToDwg.
            record.DocFile = chosen;
            return true;
        }
        case CDlgDocNotFnd::Delete:
            // Only queued, because callers such as Go and RemoveCurrent still hold references to
            // entries while this runs.
            DeleteDwgLater(record.DocID);
            return false;
        case CDlgDocNotFnd::MoveFolder:
            if (CMainFrame* frame = GetMainFrame())
                frame->OnCommand(RCmd::MoveProjFolder);
            return false;
        default:
            return false;
        }
    }
}
