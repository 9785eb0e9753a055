// The import's work items and their reports.
#include "import/session/ImpItems.h"

#include "drawing/imaging/SorbelImg.h"
#include "foundation/PathFns.h"
#include "import/session/ImpDwgTag.h"
#include "import/session/ImpPrefs.h"
#include "online/ftp/FtpSiteOps.h"
#include "online/ftp/SbvFtpSite.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

// Runs the slow part of an import on a worker and hands the outcome to the session as a report.
// Constructors copy what they need out of the record, Run fills the report, and Report moves it to
// the post function, after which the item no longer has it. An import writes to a hidden file
// beside the output path, uploads that file if a site was given, and leaves its path in the
// report. PublishOutput then gives the file its real name; a report dropped before that deletes
// it.
QString SysText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Copies a file's bytes into an open descriptor; errno tells why it failed.
bool CopyInto(const QString& source, int out)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof(buffer));
        if (n == 0)
            break;
        if (n < 0) {
            // A signal that interrupts the call is no failure, so the read is tried again.
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        // A write may take fewer bytes than asked: of 65536 read, 40000 may go first and the other
        // 25536 on the next turn, from offset 40000.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    // Closing can change errno, which the caller reads for its message.
    const int saved = errno;
    ::close(in);
    errno = saved;
    return ok;
}

}  // namespace

RVrnoImpReport::~RVrnoImpReport()
{
    // TempPath is cleared wherever the hidden file has been dealt with, so only an output that was
    // not accepted is removed here.
    if (!TempPath.isEmpty())
        QFile::remove(TempPath);
}

bool MakeHiddenTempFile(const QString& path, QString& temp, QString& error)
{
    QString folder = path;
    StripPathName(folder);
    QString pattern = folder;
    // "/out/A1.tif" gives "/out/.A1.tif.imp-XXXXXX". Staying in the same folder lets PublishOutput
    // link or rename without copying.
    AppendPathPart(pattern, QLatin1Char('.') + GetPathFileName(path) + QStringLiteral(".imp-XXXXXX"));
    QByteArray name = QFile::encodeName(pattern);
    // The call replaces the X's inside name itself, so the real path is read back from it
    // afterwards.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = SysText(errno);
        return false;
    }
    ::close(fd);
    temp = QFile::decodeName(name);
    return true;
}

bool PublishOutput(RVrnoImpReport& report, QString& error)
{
    const QByteArray temp = QFile::encodeName(report.TempPath);
    const QByteArray target = QFile::encodeName(report.OutputPath);
    // A hard link fails when the target exists, where a rename would replace it.
    bool published = ::link(temp.constData(), target.constData()) == 0;
    // EEXIST means the name is taken, and goes straight to the failure below.
    if (!published && errno != EEXIST) {
        // File systems without hard links: the name is taken exclusively, then replaced.
        const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            // This replaces only the empty file created just above. If it fails, that placeholder
            // is removed so that no empty output stays behind.
            published = ::rename(temp.constData(), target.constData()) == 0;
            if (!published)
                ::unlink(target.constData());
        }
    }
    // After a link the file has two names and this drops the hidden one; after a rename there is
    // nothing left to remove.
    QFile::remove(report.TempPath);
    report.TempPath.clear();
    if (!published)
        error = QStringLiteral("Unable to create output file");
    return published;
}

CVrnoImpTItem::CVrnoImpTItem(int kind, int record, RVrnoImpPost post)
    : CRThreadItem(kind), m_report(std::make_unique<RVrnoImpReport>(kind, record)), m_record(record),
      m_post(std::move(post))
{
}

int CVrnoImpTItem::Match(const void* key) const { return key && *static_cast<const int*>(key) == m_record; }

int CVrnoImpTItem::Report()
{
    // The move leaves m_report null, so a second call posts nothing and Run must not use the
    // report afterwards. Match still works, as it compares m_record.
    if (m_report && m_post)
        m_post(std::move(m_report));
    return 1;
}

CVrnoImpTItemOpen::CVrnoImpTItemOpen(const CVrnoImpDwgTag& record, int viewRotation, int dpi, RVrnoImpPost post)
    : CVrnoImpTItem(ImpItemOpen, record.Number, std::move(post)), m_viewRotation(viewRotation), m_dpi(dpi)
{
    m_report->SourcePath = record.SourcePath;
    m_report->Page = record.Page;
}

int CVrnoImpTItemOpen::Run()
{
    std::unique_ptr<CSorbelImg> image;
    {
        RImgOpenScope scope(m_dpi, true);
        image = OpenDwgImg(m_report->SourcePath, false);
    }
    if (image) {
        // Page is 1-based and the image counts from 0: page 3 loads index 2, while 0, a
        // single-page file, loads index 0.
        const int index = m_report->Page > 0 ? m_report->Page - 1 : 0;
        // A page that fails to load is reported like a file that did not open, with a null image.
        if (!image->LoadPage(index))
            image.reset();
        else if (image->GetRotation() != m_viewRotation)
            image->SetRotation(m_viewRotation);
    }
    m_report->Image = std::move(image);
    m_report->Rotation = m_viewRotation;
    return Report();
}

CVrnoImpTItemExisting::CVrnoImpTItemExisting(const CVrnoImpDwgTag& record, RVrnoImpPost post)
    : CVrnoImpTItem(ImpItemExisting, record.Number, std::move(post))
{
    m_report->Page = record.Page;
    m_report->Rotation = record.Rotation;
    m_report->Desc = record.Desc;
    m_report->DocID = record.DocID;
    m_report->SourcePath = record.SourcePath;
}

CVrnoImpTItemImport::CVrnoImpTItemImport(const CVrnoImpDwgTag& record, std::unique_ptr<CSorbelImg> image,
                                         RVrnoImpPost post, const CSbvFtpSite* ftp)
    : CVrnoImpTItem(ImpItemImport, record.Number, std::move(post)),
      m_copyAsIs(record.Rotation == 0 && record.SessionFile), m_writeTiff(RImpPrefs::WriteTiff()),
      m_colorMode(RImpPrefs::ColorOutput()), m_outputFolder(record.OutputFolder),
      m_remoteFolder(record.OutputSubFolder), m_remoteName(record.OutputFile),
      m_ftp(ftp ? std::make_unique<CSbvFtpSite>(*ftp) : nullptr), m_image(std::move(image))
{
    m_report->Rotation = record.Rotation;
    m_report->Desc = record.Desc;
    m_report->SourcePath = record.SourcePath;
    record.GetOutputPath(m_report->OutputPath);
    // A scan that needs no turning is already the right file.
    if (m_copyAsIs)
        m_image.reset();
}

CVrnoImpTItemImport::~CVrnoImpTItemImport() = default;

// Each step runs only if the one before it succeeded, and every outcome ends in a report, so the
// session hears of failures too.
int CVrnoImpTItemImport::Run()
{
    RVrnoImpReport& r = *m_report;
    QString error;
    QString temp;
    if (!CreateFolderPath(m_outputFolder, &error)) {
        r.Error = error;
    } else if (!MakeHiddenTempFile(r.OutputPath, temp, error)) {
        r.Error = QStringLiteral("Unable to create output file");
    } else {
        // From here the report owns the hidden file. A failed write removes it at once and clears
        // the path.
        r.TempPath = temp;
        if (!Write(temp)) {
            QFile::remove(temp);
            r.TempPath.clear();
        } else if (m_ftp) {
            // The hidden file is sent under the output name, since the output path is not filled
            // until the session publishes it. A failed upload sets UploadError, not Error.
            r.Uploaded = UploadFtpFile(*m_ftp, temp, m_remoteFolder, m_remoteName, r.UploadError);
        }
    }
    m_image.reset();
    return Report();
}

bool CVrnoImpTItemImport::Write(const QString& temp)
{
    RVrnoImpReport& r = *m_report;
    if (m_copyAsIs) {
        // There is no O_CREAT: the file must already have been made by MakeHiddenTempFile.
        const int out = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        const bool copied = out >= 0 && CopyInto(r.SourcePath, out);
        // Taken before the close and the building of the message, either of which could change
        // errno.
        const int error = errno;
        if (out >= 0)
            ::close(out);
        if (!copied)
            r.Error = QString::asprintf("Unabled to copy scanned file \"%s\" to \"%s\" (%s-%d)",
                                        r.SourcePath.toUtf8().constData(), r.OutputPath.toUtf8().constData(),
                                        SysText(error).toUtf8().constData(), error);
        return copied;
    }
    bool written = false;
    // Without an image nothing is written, and the general error below is reported.
    if (m_image) {
        if (m_image->GetRotation() != r.Rotation)
            m_image->SetRotation(r.Rotation);
        written = m_writeTiff ? m_image->WriteTiff(temp, m_colorMode) : m_image->SaveTiff(temp, m_colorMode);
    }
    if (!written)
        r.Error = QStringLiteral("Unable to create output file");
    return written;
}
