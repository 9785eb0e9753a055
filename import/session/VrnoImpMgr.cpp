// The import session: records, sequences, reports of the work items and the page on show.
#include "import/session/VrnoImpMgr.h"

#include "drawing/imaging/SorbelImg.h"
#include "drawing/imaging/SorbelImgBmp.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "import/session/ImpHooks.h"
#include "import/session/ImpPrefs.h"
#include "import/session/ImpScanPage.h"
#include "model/import/VrnoNmMap.h"
#include "model/projects/SbvDwgUpdInfo.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "online/ftp/FtpSiteOps.h"
#include "online/ftp/SbvFtpSite.h"
#include "online/http/ProxySet.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QPointer>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A report travelling to the interface thread; one that is never delivered (its receiver
// went) takes its report with it.
class RReportEvent : public QEvent {
public:
    explicit RReportEvent(std::unique_ptr<RVrnoImpReport> report) : QEvent(Type()), m_report(std::move(report)) {}
    static QEvent::Type Type()
    {
        // The static keeps the one registered number for the whole run, so the sender and
        // RReportSink::event compare the same type.
        static const int type = QEvent::registerEventType();
        return QEvent::Type(type);
    }
    std::unique_ptr<RVrnoImpReport> m_report;
};

// Qt delivers posted events on the thread this object belongs to, so reports from the worker reach
// OnReport there and the records need no lock.
class RReportSink : public QObject {
public:
    explicit RReportSink(CVrnoImpMgr& mgr) : m_mgr(mgr) {}
    bool event(QEvent* e) override
    {
        if (e->type() != RReportEvent::Type())
            return QObject::event(e);
        // The report is moved out of the event, because Qt deletes the event once it is handled.
        m_mgr.OnReport(std::move(static_cast<RReportEvent*>(e)->m_report));
        return true;
    }

private:
    CVrnoImpMgr& m_mgr;
};

constexpr int kBelowNormal = -1;

}  // namespace

CVrnoImpMgr::CVrnoImpMgr(std::unique_ptr<RVrnoImpWnds> windows)
    : m_wnds(std::move(windows)), m_project(std::make_unique<CSbvProj>()), m_nmMap(std::make_unique<CVrnoNmMap>()),
      m_sink(std::make_unique<RReportSink>(*this)), m_worker(std::make_unique<CRThreadMgr>(kBelowNormal))
{
}

CVrnoImpMgr::~CVrnoImpMgr()
{
    // The windows' own worker posts here too: they go first, then the session's worker, so
    // that nothing posts once the receiver is gone.
    m_wnds->DestroyWnds();
    m_worker.reset();
    ClearSession();
    m_sink.reset();
}

// The returned function may be called from another thread, since postEvent is thread-safe and
// takes over the event. It holds a bare pointer to the sink, so no copy may be called after the
// sink is gone.
RVrnoImpPost CVrnoImpMgr::MakePost() const
{
    QObject* sink = m_sink.get();
    return [sink](std::unique_ptr<RVrnoImpReport> report) {
        QCoreApplication::postEvent(sink, new RReportEvent(std::move(report)));
    };
}

void CVrnoImpMgr::StartImport()
{
    if (IsActive())
        return;
    // A cancelled wizard creates no main window, so no session begins.
    if (m_wnds->RunWizard())
        m_wnds->CreateMainWnd();
}

QString CVrnoImpMgr::GetOutputRoot() const { return m_projectMode ? m_project->Folder : m_outputFolder; }

void CVrnoImpMgr::SetProject(const CSbvProj& proj) { *m_project = proj; }

void CVrnoImpMgr::SetNmMap(const CVrnoNmMap& map) { *m_nmMap = map; }

void CVrnoImpMgr::SetupFtp(bool wanted)
{
    CSbvFtpSite site;
    // A site is kept only when upload is wanted, the session works on a project and that project
    // has a site. Otherwise the site of an earlier call is dropped, which also turns uploading off
    // again.
    if (!wanted || !m_projectMode || !LoadFtpSite(m_project->ProjID, site)) {
        m_ftpSite.reset();
        return;
    }
    // The proxy settings are made here, so that the worker never builds them.
    GetProxySet();
    m_ftpSite = std::make_unique<CSbvFtpSite>(site);
}

// --- records ----------------------------------------------------------------------------------

CVrnoImpDwgTag* CVrnoImpMgr::AddSource(const QString& path, const QString& rootFolder)
{
    auto record = std::make_unique<CVrnoImpDwgTag>();
    record->SetSource(path);
    // RemoveDwgTag does not lower the counter, so a late report for a removed record cannot hit
    // one added after it.
    record->Number = ++m_recordCounter;
    QString rel;
    if (!rootFolder.isEmpty() && MakeRelPath(rootFolder, path, rel)) {
        StripPathName(rel);
        qsizetype cursor = 0;
        // A relative folder A/B begins with a name and is kept whole, while ./A/B is taken from
        // behind its first part. A path that begins any other way, such as with a parent folder,
        // leaves the folder empty.
        const CRPathPart first = CRPathPart::ParseNext(rel, cursor);
        QString folder;
        if (first.kind == CRPathPart::Name)
            folder = rel;
        else if (first.kind == CRPathPart::Current)
            folder = rel.mid(cursor);
        // Recorded with the program's separators replaced the way the lists show folders.
        folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
        // A folder that fails the check is left out, but the record is added all the same.
        if (IsValidImpSubFolder(folder))
            record->SetSubFolder(folder);
    }
    m_records.push_back(std::move(record));
    return m_records.back().get();
}

// A page whose file could not be written still becomes a record, with the error set, so the
// failure is not lost. SessionFile marks the source as made by the session rather than supplied by
// the user.
CVrnoImpDwgTag* CVrnoImpMgr::AddScanPage(const QString& path, bool written)
{
    auto record = std::make_unique<CVrnoImpDwgTag>();
    record->SetSource(path);
    record->Number = ++m_recordCounter;
    record->SessionFile = true;
    if (!written)
        record->Error = QStringLiteral("Unable to create TIFF file");
    m_records.push_back(std::move(record));
    return m_records.back().get();
}

// The file name is reserved first by creating an empty file, and the picture is then written to
// that path. Whatever fails on the way, a record is added, and its error tells of the failure.
CVrnoImpDwgTag* CVrnoImpMgr::AddScannedImage(const QImage& page, int dpiX, int dpiY)
{
    const QString prefix = RImpPrefs::ScanPrefix();
    const QString root = GetOutputRoot();
    QString path;
    bool created = false;
    for (int guard = 0; guard < 100000; ++guard) {
        path = root;
        // Number 7 gives VrnoImpScan0007.tif with the default prefix. Numbers above 9999 just get
        // longer.
        AppendPathPart(path, QString::asprintf("%s%04d.tif", prefix.toUtf8().constData(), NextScanNumber()));
        // O_EXCL makes the call fail when the name exists, so a file already in the folder is
        // never overwritten, even if another program creates it at the same moment.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            created = true;
            break;
        }
        // Only a taken name is worth trying the next number. A missing folder or a lack of rights
        // would fail the same way for every name.
        if (errno != EEXIST)
            break;
    }
    bool written = false;
    if (created) {
        std::unique_ptr<CSorbelImgBmp> image = MakeScanImage(page, dpiX, dpiY);
        // There is no image for an empty page or one too large for a page bitmap. The page then
        // counts as not written.
        written = image && image->WriteTiff(path, RImpPrefs::ColorOutput());
    }
    return AddScanPage(path, written);
}

// The file is opened only to learn its pages, and the image is let go at the end. One record is
// added per page, all with the same source path.
std::vector<CVrnoImpDwgTag*> CVrnoImpMgr::AddSourceFile(const QString& path, const QString& rootFolder)
{
    std::vector<CVrnoImpDwgTag*> added;
    std::unique_ptr<CSorbelImg> image;
    {
        RImgOpenScope scope(RImpPrefs::DpiOutput(), false);
        image = OpenDwgImg(path, false);
    }
    // A file that cannot be opened adds no record, and the empty list is all the caller gets.
    if (!image)
        return added;
    const int count = std::max(image->GetPageCount(), 1);
    const std::optional<QStringList> names = image->GetPageNames();
    for (int i = 0; i < count; ++i) {
        CVrnoImpDwgTag* record = AddSource(path, rootFolder);
        // Page is 0 for a single-page file and counts from 1 otherwise, so three pages get 1, 2
        // and 3. ViewDwgTag and UpdateProject rely on this to tell the two cases apart.
        record->Page = count == 1 ? 0 : i + 1;
        // The list of names may be shorter than the page count; the pages beyond it keep their
        // description unset.
        if (names && i < names->size())
            record->PageDesc = names->at(i);
        added.push_back(record);
    }
    return added;
}

std::vector<CVrnoImpDwgTag*> CVrnoImpMgr::AddProjectDrawing(const CSbvDwgTag& dwg)
{
    std::vector<CVrnoImpDwgTag*> added = AddSourceFile(dwg.DocFile, {});
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    for (CVrnoImpDwgTag* record : added) {
        record->Existing = true;
        record->DocID = dwg.DocID;
        // A name from the file itself wins over the project's description. The database counts
        // pages from 0, so page 3 is asked for as 2.
        if (record->PageDesc.isEmpty() && added.size() > 1 && db) {
            QString desc;
            if (db->GetDwgPageDesc(dwg.DocID, record->Page - 1, desc))
                record->PageDesc = desc;
        }
    }
    return added;
}

bool CVrnoImpMgr::RemoveDwgTag(int number)
{
    int index = -1;
    CVrnoImpDwgTag* record = FindDwgTag(number, &index);
    // An item on its way reports to this record; it stays until then.
    if (!record || record->Queued)
        return false;
    // The session file goes first, as erasing destroys the record. Pointers to it are then dead
    // and the indexes behind it shift, while the numbers of the other records stay valid.
    record->DeleteSessionFile();
    m_records.erase(m_records.begin() + index);
    return true;
}

// The index is written only when the record is found, so a caller must set its own value for the
// other case.
CVrnoImpDwgTag* CVrnoImpMgr::FindDwgTag(int number, int* index) const
{
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i]->Number == number) {
            if (index)
                *index = int(i);
            return m_records[i].get();
        }
    }
    return nullptr;
}

// All pages of a file share its path, so for a multi-page file this gives the first record in list
// order.
CVrnoImpDwgTag* CVrnoImpMgr::FindDwgTagBySource(const QString& path) const
{
    for (const auto& record : m_records) {
        if (record->SourcePath.compare(path, Qt::CaseInsensitive) == 0)
            return record.get();
    }
    return nullptr;
}

// Finds the incomplete record with the lowest sequence at or above seq. With 2, 5 and 7, where 5
// is complete, a start at 3 gives 7. Queued and skipped records are not passed over. When nothing
// is found, seq keeps its value.
CVrnoImpDwgTag* CVrnoImpMgr::FindNextDwgTag(int& seq) const
{
    CVrnoImpDwgTag* found = nullptr;
    for (const auto& record : m_records) {
        const int s = record->GetSeq();
        if (record->Complete || s < seq || s > m_recordCounter)
            continue;
        if (!found || s < found->GetSeq())
            found = record.get();
    }
    if (found)
        seq = found->GetSeq();
    return found;
}

// Unlike FindNextDwgTag, this also gives complete records, so going back reaches finished pages. A
// record at seq itself matches, so a caller that wants the one before must lower seq first.
CVrnoImpDwgTag* CVrnoImpMgr::FindPrevDwgTag(int& seq) const
{
    CVrnoImpDwgTag* found = nullptr;
    for (const auto& record : m_records) {
        const int s = record->GetSeq();
        if (s > seq)
            continue;
        if (!found || s > found->GetSeq())
            found = record.get();
    }
    if (found)
        seq = found->GetSeq();
    return found;
}

RVrnoImpCounts CVrnoImpMgr::GetCounts() const
{
    RVrnoImpCounts counts;
    counts.total = int(m_records.size());
    QHash<QString, bool> files;  // source path -> all its records done
    for (const auto& record : m_records) {
        const bool done = record->Skipped || record->Queued || record->Complete;
        // Skipped is tested first, so a record that is also complete is counted once, as skipped.
        if (record->Skipped)
            ++counts.skipped;
        else if (record->Queued || record->Complete)
            ++counts.processed;
        // One open page is enough to keep its file out of completeFiles: a file with a skipped, a
        // complete and an open page does not count.
        auto it = files.find(record->SourcePath);
        if (it == files.end())
            files.insert(record->SourcePath, done);
        else
            *it = *it && done;
    }
    for (bool done : std::as_const(files))
        counts.completeFiles += done ? 1 : 0;
    return counts;
}

int CVrnoImpMgr::LastSeqOf(const QString& projId) const
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    QString text;
    if (!db || !db->IsOpen() || !db->GetProjPref(projId, QString(RProjPref::ImpLastSeq), text, false))
        return 0;
    // A stored text that is not a number gives 0, the same as no stored value.
    return text.trimmed().toInt();
}

int CVrnoImpMgr::GetLastSeq() const { return m_projectMode ? LastSeqOf(m_project->ProjID) : 0; }

void CVrnoImpMgr::SetLastSeq(int seq)
{
    // The stored number only ever rises: if 15 is stored and 14 comes later, 15 stays.
    if (!m_projectMode || seq <= GetLastSeq())
        return;
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Get())
        db->SetProjPref(m_project->ProjID, QString(RProjPref::ImpLastSeq), QString::number(seq), false);
}

CVrnoImpSubstArray& CVrnoImpMgr::GetSubstitutions()
{
    // The list is read from the standards database on first use, and later calls give the same
    // array while the flag is set.
    if (!m_substsLoaded) {
        m_substs.clear();
        CSbvStdsDBMgr::Get().ListSubsts(m_substs);
        m_substsLoaded = true;
    }
    return m_substs;
}

// --- work and reports -------------------------------------------------------------------------

void CVrnoImpMgr::AddJob(std::unique_ptr<CRThreadItem> item) { m_worker->AddJob(std::move(item)); }

void CVrnoImpMgr::OnReport(std::unique_ptr<RVrnoImpReport> report)
{
    switch (report->Kind) {
    case ImpItemOpen: m_wnds->OnOpenDone(std::move(report)); break;
    case ImpItemTerm:
        // The session ends once this handler is done, so that no caller is left inside it.
        QMetaObject::invokeMethod(
            m_sink.get(),
            [this] {
                EndSession();
                m_wnds->DestroyWnds();
            },
            Qt::QueuedConnection);
        break;
    case ImpItemExisting: HandleExisting(std::move(report)); break;
    case ImpItemImport: HandleImport(std::move(report)); break;
    default: break;
    }
}

// Gives the record a report belongs to, or null when the report must be ignored. Say a page is
// queued, taken back while its item runs, and queued again: StaleResults is 1, the first report
// lowers it to 0 and is dropped, and the second is accepted. This relies on reports arriving in
// the order the items were queued.
CVrnoImpDwgTag* CVrnoImpMgr::FreshRecordOf(const RVrnoImpReport& report)
{
    CVrnoImpDwgTag* record = FindDwgTag(report.Record);
    if (!record)
        return nullptr;
    // A page taken back while this item was under way: its file (still under its hidden
    // name) goes with the report, and the output of the later naming is never touched.
    if (record->StaleResults > 0) {
        --record->StaleResults;
        return nullptr;
    }
    return record;
}

void CVrnoImpMgr::HandleExisting(std::unique_ptr<RVrnoImpReport> report)
{
    CVrnoImpDwgTag* record = FreshRecordOf(*report);
    if (!record)
        return;
    // No file is published for a drawing already in the project; only its description and rotation
    // are stored.
    record->Queued = false;
    record->Complete = true;
    UpdateProject(*report);
    m_wnds->RecordChanged(record->Number);
}

void CVrnoImpMgr::HandleImport(std::unique_ptr<RVrnoImpReport> report)
{
    CVrnoImpDwgTag* record = FreshRecordOf(*report);
    if (!record)
        return;
    QString error = report->Error;
    if (error.isEmpty()) {
        // Written is kept even when the upload failed, because ReopenDwgTag needs it to know that
        // the output file is the session's own and may be deleted.
        record->Written = PublishOutput(*report, error);
        // A page that did not reach the FTP site counts as failed: no drawing, its source kept.
        if (error.isEmpty())
            error = report->UploadError;
    }
    // The record is settled before the message box or AddToProject, so anything that looks at it
    // meanwhile finds it complete and no longer queued.
    record->Error = error;
    record->Uploaded = report->Uploaded;
    record->Queued = false;
    record->Complete = true;
    if (!error.isEmpty())
        RMessageBox(QString::asprintf("Error encountered: %s\n processing previous file \"%s\"",
                                      error.toUtf8().constData(), record->SourcePath.toUtf8().constData()));
    else
        AddToProject(*record, *report);
    // This comes last because AddToProject may still set an error on the record, which the list
    // should show.
    m_wnds->RecordChanged(record->Number);
}

void CVrnoImpMgr::AddToProject(CVrnoImpDwgTag& record, const RVrnoImpReport& report)
{
    if (!m_projectMode)
        return;
    // With a base of 100, the record at sequence 3 stands for number 103.
    const int seq = m_seqBase + record.GetSeq();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    QString docId;
    QString error;
    if (!db || !db->AddDwgFile(report.OutputPath, *m_project, docId, &report.Desc, &error)) {
        // The file is written but no drawing names it: the page counts as failed.
        record.Error = error.isEmpty() ? QStringLiteral("Unable to add the drawing to the project") : error;
        RMessageBox(QString::asprintf("Error encountered: %s\n processing previous file \"%s\"",
                                      record.Error.toUtf8().constData(), record.SourcePath.toUtf8().constData()));
        return;
    }
    record.DocID = docId;
    GetImpHooks().dwgChanged(CSbvDwgUpdInfo(docId, report.Desc, false, -1));
    // Reached only once the drawing is in the project, so a failed page does not raise the stored
    // number.
    SetLastSeq(seq);
}

void CVrnoImpMgr::UpdateProject(const RVrnoImpReport& report)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!db)
        return;
    int pageIndex = -1;
    // A page of a multi-page file has its own description and rotation, stored by an index from 0:
    // page 3 becomes 2. For a single-page file they belong to the drawing itself, and the index
    // stays -1.
    if (report.Page > 0) {
        pageIndex = report.Page - 1;
        db->SetDwgPageDesc(report.DocID, pageIndex, report.Desc);
        db->SetDwgPageRotation(report.DocID, pageIndex, report.Rotation);
    } else {
        QString error;
        if (!db->SetDwgDescRot(report.DocID, report.Desc, report.Rotation, nullptr, error))
            RMessageBox(error);
    }
    GetImpHooks().dwgChanged(CSbvDwgUpdInfo(report.DocID, report.Desc, true, pageIndex));
}

// Takes a page back so that it can be named again. One still queued loses its work item or has the
// coming report marked stale. A complete one loses its published file and the drawing made from
// it. An untouched one is left as it is.
void CVrnoImpMgr::ReopenDwgTag(CVrnoImpDwgTag& record)
{
    if (!record.Complete) {
        if (!record.Queued)
            return;
        // The queue stays locked from the search to the removal, so the index cannot shift and the
        // worker cannot take the item in between.
        m_worker->LockQueue(1);
        int isFirst = 0;
        int index = -1;
        const int number = record.Number;
        // The first item may already be in work, so it is left to finish. If none is found, its
        // report may be on its way. Both cases add to StaleResults, which makes FreshRecordOf drop
        // that report.
        if (m_worker->FindJob(ImpItemImport, &number, &isFirst, &index) && !isFirst)
            m_worker->RemoveJobAt(index);
        else
            ++record.StaleResults;
        m_worker->LockQueue(0);
        record.Queued = false;
        return;
    }
    // The id is copied because the record's own is cleared before the drawing is deleted.
    const QString docId = record.DocID;
    QString output;
    // Only a file this session published goes; a failed page's path may name someone else's.
    if (record.Written && record.GetOutputPath(output))
        QFile::remove(output);
    record.Written = false;
    record.Complete = false;
    record.Skipped = false;
    // A drawing that was in the project before the import keeps its id and is not deleted below;
    // only one this import added goes.
    record.DocID = record.Existing ? docId : QString();
    record.Error.clear();
    if (!docId.isEmpty() && !record.Existing) {
        QString error;
        if (CSbvProjDBMgr* db = CSbvProjDBMgr::Get(); db && !db->DeleteDwg(docId, error, true))
            RMessageBox(error);
        else
            GetImpHooks().dwgDeleted(docId);
    }
}

// --- the page on show -------------------------------------------------------------------------

void CVrnoImpMgr::SetImage(std::unique_ptr<CSorbelImg> image, const QString& viewState)
{
    if (image)
        image->SetEnhance(2, 50);
    // The viewer lets go of the old page before it is deleted.
    m_wnds->ViewImage(image.get(), viewState);
    m_image = std::move(image);
}

// The viewer is cleared first, since it would otherwise go on showing an image that now belongs to
// the caller, who may delete it.
std::unique_ptr<CSorbelImg> CVrnoImpMgr::TakeImage()
{
    m_wnds->ViewImage(nullptr, {});
    return std::move(m_image);
}

bool CVrnoImpMgr::ViewDwgTag(int number)
{
    const CVrnoImpDwgTag* record = FindDwgTag(number);
    if (!record)
        return false;
    std::unique_ptr<CSorbelImg> image;
    {
        RImgOpenScope scope(RImpPrefs::DpiOutput(), false);
        image = OpenDwgImg(record->SourcePath, true);
    }
    // LoadPage counts from 0, so page 3 loads as 2, and a single-page file, with Page 0, loads its
    // first. On failure the page shown before stays, as SetImage is not reached.
    if (!image || !image->LoadPage(record->Page > 0 ? record->Page - 1 : 0))
        return false;
    SetImage(std::move(image));
    return true;
}

void CVrnoImpMgr::SetRotation(int degrees)
{
    // Nothing happens without an image or when it already has this rotation. Otherwise the turning
    // is left to the viewer.
    if (m_image && m_image->GetRotation() != degrees)
        m_wnds->RotateView(degrees);
}
