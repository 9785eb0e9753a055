// The work items of an import session: opening a page for the naming dialog, writing a named
// page, renaming a project drawing and ending the session. Each runs on a worker and reports
// by posting what it produced (an RVrnoImpReport) to the session; everything that touches the
// project database or the user happens there, on the interface thread. Items and reports
// name their record by number: a record may be gone by the time a report arrives.
#pragma once

#include "foundation/ThreadMgr.h"

#include <QString>

#include <functional>
#include <memory>

class CSbvFtpSite;
class CSorbelImg;
class CVrnoImpDwgTag;

// The item kinds, which are also the kinds of their reports.
enum RVrnoImpItemKind : int { ImpItemTerm = 0, ImpItemOpen = 1, ImpItemExisting = 2, ImpItemImport = 3 };

// What an item hands back: its kind, its record and the results of its kind.
struct RVrnoImpReport {
    RVrnoImpReport(int kind, int record) : Kind(kind), Record(record) {}
    ~RVrnoImpReport();
    RVrnoImpReport(const RVrnoImpReport&) = delete;
    RVrnoImpReport& operator=(const RVrnoImpReport&) = delete;

    const int Kind;
    const int Record;
    QString SourcePath;
    int Page = 0;
    int Rotation = 0;
    QString Desc;
    QString DocID;
    // Import: the file the page was written to, beside its output path under a hidden name of
    // its own until the session accepts it (PublishOutput); deleted with the report otherwise.
    QString OutputPath;
    QString TempPath;
    QString Error;
    // The upload to the project's FTP site: done, or why not (the file is written either way).
    bool Uploaded = false;
    QString UploadError;
    // Open: the page, or null when it did not open.
    std::unique_ptr<CSorbelImg> Image;
};

// Posts a report to the session; callable from any thread.
using RVrnoImpPost = std::function<void(std::unique_ptr<RVrnoImpReport>)>;

// Moves an accepted output from its hidden name to its output path, never over an existing
// file; false with the error text otherwise (the hidden file is gone either way).
bool PublishOutput(RVrnoImpReport& report, QString& error);

class CVrnoImpTItem : public CRThreadItem {
public:
    // Match's key: a pointer to the record number.
    int Match(const void* key) const override;
    int RecordNumber() const { return m_report ? m_report->Record : m_record; }

protected:
    CVrnoImpTItem(int kind, int record, RVrnoImpPost post);
    // Hands the report to the session; Run returns 1 afterwards and the worker deletes the item.
    int Report();

    std::unique_ptr<RVrnoImpReport> m_report;

private:
    const int m_record;
    RVrnoImpPost m_post;
};

class CVrnoImpTItemTerm : public CVrnoImpTItem {
public:
    explicit CVrnoImpTItemTerm(RVrnoImpPost post) : CVrnoImpTItem(ImpItemTerm, 0, std::move(post)) {}
    int Run() override { return Report(); }
};

// Opens the record's source at the given resolution, asking the user nothing, selects its page
// and turns it to the view rotation.
class CVrnoImpTItemOpen : public CVrnoImpTItem {
public:
    CVrnoImpTItemOpen(const CVrnoImpDwgTag& record, int viewRotation, int dpi, RVrnoImpPost post);
    int Run() override;

private:
    int m_viewRotation;
    int m_dpi;
};

// A page of a project drawing renamed: the work happens on receipt.
class CVrnoImpTItemExisting : public CVrnoImpTItem {
public:
    CVrnoImpTItemExisting(const CVrnoImpDwgTag& record, RVrnoImpPost post);
    int Run() override { return Report(); }
};

// Writes the named page: the image at the record's rotation by the TIFF writer or the back
// end's own save, or a scanned page copied as it is; with an FTP site, the page written goes up
// into the record's output sub-folder under its output file name.
class CVrnoImpTItemImport : public CVrnoImpTItem {
public:
    // The settings are read here, on the interface thread; the item keeps its own copy of the site.
    CVrnoImpTItemImport(const CVrnoImpDwgTag& record, std::unique_ptr<CSorbelImg> image, RVrnoImpPost post,
                        const CSbvFtpSite* ftp = nullptr);
    ~CVrnoImpTItemImport() override;
    int Run() override;
    bool IsCopyAsIs() const { return m_copyAsIs; }

private:
    bool Write(const QString& temp);

    bool m_copyAsIs;
    bool m_writeTiff;
    int m_colorMode;
    QString m_outputFolder;
    QString m_remoteFolder;
    QString m_remoteName;
    std::unique_ptr<CSbvFtpSite> m_ftp;
    std::unique_ptr<CSorbelImg> m_image;
};

// Makes an empty file of a hidden name of its own beside path, exclusively; false with the
// system's reason.
bool MakeHiddenTempFile(const QString& path, QString& temp, QString& error);
