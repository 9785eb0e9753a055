// Ending an import session: the exit decision, the purge of completed sources, clearing the
// session and the program's close check.
#include "import/session/VrnoImpMgr.h"

#include "online/ftp/SbvFtpSite.h"

#include "drawing/imaging/SorbelImg.h"
#include "foundation/MsgBox.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

// Turns the answer of the exit window into the next step of the session, and holds the two ways a
// session is taken down. Answer 1 stores the purge choice and queues the Term item, whose report
// leads to EndSession; answers 2 and 3 go back to the drawing list or to naming. EndSession purges
// before it clears, because DeleteSources judges the sources by the records that ClearSession
// drops. CanClose takes the other way: it cancels the work, replaces the worker and clears without
// a purge.
int CVrnoImpMgr::ShowExit(int mode)
{
    bool purge = false;
    const int result = m_wnds->RunExit(mode, GetCounts(), purge);
    switch (result) {
    case 1:
        m_deleteSources = purge;
        SetImage(nullptr);
        AddJob(std::make_unique<CVrnoImpTItemTerm>(MakePost()));
        m_wnds->HideRename();
        m_wnds->HideDwgList();
        m_wnds->HideMainWnd();
        break;
    case 2:
        SetImage(nullptr);
        m_wnds->HideRename();
        m_wnds->ShowDwgList();
        break;
    case 3:
        SetImage(nullptr);
        m_wnds->HideDwgList();
        m_wnds->ShowRename();
        break;
    default: break;
    }
    return result;
}

void CVrnoImpMgr::EndSession()
{
    if (m_deleteSources) {
        int deleted = 0;
        int kept = 0;
        m_wnds->SetWaiting(true);
        DeleteSources(deleted, kept);
        m_wnds->SetWaiting(false);
        RMessageBox(QString::asprintf("%d source files deleted, %d files kept", deleted, kept));
        // The choice belongs to one exit; left set, it would purge at the next EndSession too.
        m_deleteSources = false;
    }
    ClearSession();
}

// Single-page sources are deleted or counted as they are met. For a multi-page file each page has
// a say and one page to keep is enough: page 1 complete and page 2 failed marks it true, then
// false, and the file adds 1 to kept.
void CVrnoImpMgr::DeleteSources(int& deleted, int& kept)
{
    deleted = kept = 0;
    enum : int { NotAsked = 0, DeleteAll = 1, KeepAll = 2 };
    int skippedRule = NotAsked;
    // Multi-page sources, decided once every page was seen.
    QHash<QString, bool> marked;
    QStringList order;
    // A failed deletion leaves the file in place: it is counted as kept.
    const auto remove = [&](const QString& path) {
        if (m_removeSource ? m_removeSource(path) : QFile::remove(path))
            ++deleted;
        else
            ++kept;
    };
    for (const auto& record : m_records) {
        const QString& path = record->SourcePath;
        // A source that is no longer on disk counts as neither deleted nor kept.
        if (!QFileInfo(path).isFile())
            continue;
        const bool multi = record->Page > 0;
        // One page to keep has settled the file, so its later skipped pages raise no question.
        if (multi && marked.contains(path) && !marked.value(path))
            continue;
        bool del = false;
        if (record->Skipped) {
            if (skippedRule == DeleteAll) {
                del = true;
            } else if (skippedRule == NotAsked) {
                switch (m_wnds->AskPurgeSkipped(path, record->Page)) {
                case PurgeDelete: del = true; break;
                case PurgeDeleteAll:
                    del = true;
                    skippedRule = DeleteAll;
                    break;
                case PurgeKeepAll: skippedRule = KeepAll; break;
                default: break;
                }
            }
        } else {
            QString output;
            // An imported source goes only when its output is really on disk; the Complete mark
            // alone is not enough.
            del = record->Complete && record->Error.isEmpty() && record->GetOutputPath(output) &&
                  QFileInfo(output).isFile();
        }
        if (!multi) {
            if (del)
                remove(path);
            else
                ++kept;
            continue;
        }
        if (!marked.contains(path)) {
            marked.insert(path, del);
            order << path;
        } else if (!del) {
            marked[path] = false;
        }
    }
    for (const QString& path : std::as_const(order)) {
        if (marked.value(path))
            remove(path);
        else
            ++kept;
    }
}

void CVrnoImpMgr::SetSourceRemover(RSourceRemover remover) { m_removeSource = std::move(remover); }

void CVrnoImpMgr::ClearSession()
{
    SetImage(nullptr);
    m_ftpSite.reset();
    m_recordCounter = 0;
    m_scanCounter = 0;
    // The files go first, since the records that know them are dropped next.
    for (const auto& record : m_records)
        record->DeleteSessionFile();
    m_records.clear();
}

bool CVrnoImpMgr::CanClose()
{
    // The pages on their way: the records whose item has not reported.
    m_worker->LockQueue(1);
    int waiting = 0;
    for (const auto& record : m_records)
        waiting += record->Queued ? 1 : 0;
    bool close = true;
    if (waiting > 0) {
        close = RMessageBox(QString::asprintf("There are %d drawings still being imported.\n"
                                              "Are your sure you wish to close the application?",
                                              waiting),
                            MB_YESNO | MB_ICONQUESTION) == IDYES;
        if (close)
            m_worker->CancelAll();
    }
    m_worker->LockQueue(0);
    // On No the records, the windows and the worker stay as they are.
    if (!close)
        return false;
    if (IsActive()) {
        // A new worker once the old one has finished the item it runs.
        m_worker = std::make_unique<CRThreadMgr>(-1);
        ClearSession();
        m_wnds->DestroyWnds();
    }
    return true;
}
