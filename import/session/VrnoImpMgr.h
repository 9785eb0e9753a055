// The import session manager: where the pages go, the name mapping and the first sequence
// number chosen in the wizard, the import records, the substitutions offered while naming,
// the page on show and the worker on which pages are written. One per program; everything
// here runs on the interface thread.
#pragma once

#include "import/session/ImpDwgTag.h"
#include "import/session/ImpItems.h"
#include "import/session/ImpWnds.h"
#include "model/import/VrnoImpSubst.h"

#include <QString>

#include <functional>
#include <memory>

class CRThreadMgr;
class CSbvDwgTag;
class CSbvFtpSite;
class CSbvProj;
class CSorbelImg;
class CVrnoNmMap;
class QObject;
class QImage;

class CVrnoImpMgr {
public:
    explicit CVrnoImpMgr(std::unique_ptr<RVrnoImpWnds> windows);
    // Stops the worker (waiting for the item it runs), clears the session.
    ~CVrnoImpMgr();
    CVrnoImpMgr(const CVrnoImpMgr&) = delete;
    CVrnoImpMgr& operator=(const CVrnoImpMgr&) = delete;

    RVrnoImpWnds& Wnds() const { return *m_wnds; }

    // "Import and Rename Drawings...": the wizard, and on Finish the main window.
    void StartImport();
    bool IsActive() const { return m_wnds->HasMainWnd(); }
    // The main frame's close check; may ask the user.
    bool CanClose();
    int ShowExit(int mode);
    // The Term item has reported: the sources are deleted when the user asked for it, then the
    // session is cleared and its windows go.
    void EndSession();
    void ClearSession();

    // Targets, as the wizard hands them over.
    void SetProject(const CSbvProj& proj);
    void SetProjectMode(bool on) { m_projectMode = on; }
    bool IsProjectMode() const { return m_projectMode; }
    const CSbvProj& GetProject() const { return *m_project; }
    void SetOutputFolder(const QString& folder) { m_outputFolder = folder; }
    QString GetOutputRoot() const;
    void SetNmMap(const CVrnoNmMap& map);
    const CVrnoNmMap& GetNmMap() const { return *m_nmMap; }
    void SetSeqBase(int base) { m_seqBase = base; }
    int GetSeqBase() const { return m_seqBase; }
    // Wanted and the project has FTP site settings: the pages imported from now on are also
    // uploaded there. Otherwise nothing is uploaded.
    void SetupFtp(bool wanted);
    // Null without uploads.
    const CSbvFtpSite* GetFtpSite() const { return m_ftpSite.get(); }

    // Records.
    CVrnoImpDwgTag* AddSource(const QString& path, const QString& rootFolder);
    CVrnoImpDwgTag* AddScanPage(const QString& path, bool written);
    // One record per page of the file (none when it does not open as a drawing), with the
    // file's page labels; the records added.
    std::vector<CVrnoImpDwgTag*> AddSourceFile(const QString& path, const QString& rootFolder);
    // The same for a drawing of the project, to be renamed: its pages' stored descriptions
    // stand in where the file names no page.
    std::vector<CVrnoImpDwgTag*> AddProjectDrawing(const CSbvDwgTag& dwg);
    // Writes a scanned page as a new TIFF file in the output root ("%s%04d.tif" of the scan
    // prefix and the next free scan number, created exclusively) and adds its record.
    CVrnoImpDwgTag* AddScannedImage(const QImage& page, int dpiX, int dpiY);
    // False (and nothing changes) while a work item for the record is on its way.
    bool RemoveDwgTag(int number);
    CVrnoImpDwgTag* FindDwgTag(int number, int* index = nullptr) const;
    CVrnoImpDwgTag* FindDwgTagBySource(const QString& path) const;
    CVrnoImpDwgTag* FindNextDwgTag(int& seq) const;
    CVrnoImpDwgTag* FindPrevDwgTag(int& seq) const;
    const CVrnoImpDwgTagArray& Records() const { return m_records; }
    RVrnoImpCounts GetCounts() const;
    int NextScanNumber() { return ++m_scanCounter; }
    int GetLastSeq() const;
    void SetLastSeq(int seq);
    // Read from the standards on the first call of a program run; the editors change it.
    CVrnoImpSubstArray& GetSubstitutions();

    // Work.
    void AddJob(std::unique_ptr<CRThreadItem> item);
    // Posts a report to this manager from any thread.
    RVrnoImpPost MakePost() const;
    // The report of an item, on the interface thread.
    void OnReport(std::unique_ptr<RVrnoImpReport> report);
    // Takes a record back for naming: a waiting item is withdrawn or its report marked stale;
    // a written output and the project drawing made from it are deleted.
    void ReopenDwgTag(CVrnoImpDwgTag& record);
    CRThreadMgr& Worker() { return *m_worker; }

    // The page on show, owned here; null shows none.
    void SetImage(std::unique_ptr<CSorbelImg> image, const QString& viewState = {});
    // The page on show passes to the caller; the viewer shows none.
    std::unique_ptr<CSorbelImg> TakeImage();
    CSorbelImg* GetImage() const { return m_image.get(); }
    // Opens the record's page here, at the import resolution; false when it cannot.
    bool ViewDwgTag(int number);
    void SetRotation(int degrees);

    // Deletes a source file when the session ends with the purge; true when it is gone.
    using RSourceRemover = std::function<bool(const QString& path)>;
    // Null puts back the plain file removal.
    void SetSourceRemover(RSourceRemover remover);

    // The viewer's zoom-rectangle mode.
    bool m_zoomRectActive = false;

private:
    void HandleImport(std::unique_ptr<RVrnoImpReport> report);
    // The record a report is for, or null when it is gone or the report is stale (dropped).
    CVrnoImpDwgTag* FreshRecordOf(const RVrnoImpReport& report);
    void HandleExisting(std::unique_ptr<RVrnoImpReport> report);
    void AddToProject(CVrnoImpDwgTag& record, const RVrnoImpReport& report);
    void UpdateProject(const RVrnoImpReport& report);
    void DeleteSources(int& deleted, int& kept);
    int LastSeqOf(const QString& projId) const;

    std::unique_ptr<RVrnoImpWnds> m_wnds;
    int m_recordCounter = 0;
    int m_scanCounter = 0;
    int m_seqBase = 0;
    bool m_projectMode = false;
    bool m_deleteSources = false;
    bool m_substsLoaded = false;
    std::unique_ptr<CSbvProj> m_project;
    std::unique_ptr<CSbvFtpSite> m_ftpSite;
    QString m_outputFolder;
    std::unique_ptr<CVrnoNmMap> m_nmMap;
    CVrnoImpDwgTagArray m_records;
    CVrnoImpSubstArray m_substs;
    std::unique_ptr<CSorbelImg> m_image;
    std::unique_ptr<QObject> m_sink;
    std::unique_ptr<CRThreadMgr> m_worker;
    RSourceRemover m_removeSource;
};
