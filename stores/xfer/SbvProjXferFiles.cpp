// Transfer files on disk: the ".tpx" stream and the ".tpxzip" archive with the drawing files,
// written so that a failed or cancelled export leaves nothing behind.
#include "stores/xfer/SbvProjXfer.h"

#include "stores/SbvProjDBMgr.h"
#include "foundation/MsgBox.h"
#include "foundation/PswdPrompt.h"
#include "foundation/PathFns.h"
#include "foundation/Progress.h"
#include "foundation/StrmTxt.h"
#include "platform/zip/Zip.h"
#include "model/projects/SbvProj.h"
#include "stores/xfer/ImportStage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <filesystem>

namespace {

constexpr int kProgressLine = 1005;

QString Canceled() { return QStringLiteral("Export canceled"); }

// A removed file on every way out, unless kept.
class RTempFile {
public:
    explicit RTempFile(QString path) : m_path(std::move(path)) {}
    ~RTempFile()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    RTempFile(const RTempFile&) = delete;
    RTempFile& operator=(const RTempFile&) = delete;
    const QString& Path() const { return m_path; }
    void Keep() { m_path.clear(); }

private:
    QString m_path;
};

// A temporary file of an import, removed on every way out and noted while it is there, so
// that a killed import's copy is removed by the next import or start.
class RImportTempFile {
public:
    explicit RImportTempFile(QString path) : m_path(std::move(path)) { NoteImportTempFile(m_path); }
    ~RImportTempFile()
    {
        QFile::remove(m_path);
        ForgetImportTempFile(m_path);
    }
    RImportTempFile(const RImportTempFile&) = delete;
    RImportTempFile& operator=(const RImportTempFile&) = delete;

private:
    QString m_path;
};

// Writes the project's stream into a file; 0 with the message when it could not be written
// or the export stopped.
int WriteStreamFile(const QString& projId, const CSbvDwgTagArray* dwgs, const QString& file, RProgress* progress,
                    QString& error)
{
    CRStrmTxtOut out;
    if (!out.Open(file)) {
        error = QStringLiteral("Unable to create export file:\n    %1").arg(file);
        return 0;
    }
    CSbvProjImpExp exporter;
    const int complete = exporter.Export(projId, out, dwgs, progress);
    const bool finished = complete && out.Finish();
    const bool closed = out.Close();
    if (!complete) {
        error = exporter.GetError().isEmpty() ? Canceled() : exporter.GetError();
        return 0;
    }
    if (!finished || !closed) {
        error = QStringLiteral("Unable to write export file:\n    %1").arg(file);
        return 0;
    }
    return 1;
}

// A transfer file ends with the line break after its last object: one that ends inside a
// line was cut short. The message names that line; empty for a file that ends whole.
QString CutShortText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0 || !file.seek(file.size() - 1))
        return {};
    char last = 0;
    if (!file.getChar(&last) || last == '\n' || !file.seek(0))
        return {};
    qint64 lines = 1;
    while (!file.atEnd())
        lines += file.read(qint64(1) << 16).count('\n');
    return QStringLiteral("Invalid file, damaged or cut short: it ends inside its line %1").arg(lines);
}

}  // namespace

RExportResult WriteExportFile(const QString& projId, const CSbvDwgTagArray* dwgs, const QString& path,
                              RProgress* progress)
{
    RExportResult result;
    // The stream goes to a new file beside the target and replaces it only when complete, so
    // neither a failure nor a cancel leaves a partial file or loses an older export.
    QTemporaryFile temp(QFileInfo(path).absolutePath() + QStringLiteral("/.ExpTpx-XXXXXX"));
    if (!temp.open()) {
        result.end = RExportResult::NotCreated;
        result.error = QStringLiteral("Unable to create export file:\n    %1").arg(path);
        return result;
    }
    temp.close();
    if (!WriteStreamFile(projId, dwgs, temp.fileName(), progress, result.error)) {
        result.end = RExportResult::Stopped;
        return result;
    }
    // One rename replaces the older file: there is no moment without either of them.
    std::error_code renamed;
    std::filesystem::rename(QFile::encodeName(temp.fileName()).toStdString(), QFile::encodeName(path).toStdString(),
                            renamed);
    if (renamed) {
        result.end = RExportResult::NotReplaced;
        result.error = QStringLiteral("Unable to create export file:\n    %1").arg(path);
        return result;
    }
    temp.setAutoRemove(false);
    result.end = RExportResult::Written;
    return result;
}

int CreateExportFile(const QString& projId, const CSbvDwgTagArray* dwgs, const QString& path, RProgress* progress,
                     QString& error)
{
    const RExportResult result = WriteExportFile(projId, dwgs, path, progress);
    error = result.error;
    return result.end == RExportResult::Written ? 1 : 0;
}

int CreateExportZip(const QString& projId, const CSbvDwgTagArray* dwgs, const QString& path, RProgress* progress,
                    QString& error)
{
    QString tempPath;
    if (!MakeTempFileName(QStringLiteral("ExpZip"), tempPath, QStringLiteral(".tpx"))) {
        error = QStringLiteral("Unable to create temp file:\n    %1").arg(GetUserTempFolder());
        return 0;
    }
    const RTempFile temp(tempPath);
    if (!WriteStreamFile(projId, dwgs, tempPath, progress, error))
        return 0;

    RZipWriter zip;
    QString zipError;
    QString base = GetPathFileName(path);
    StripPathExt(base);
    if (!zip.Create(path, &zipError) || !zip.AddFile(base + QStringLiteral(".tpx"), tempPath, {}, &zipError)) {
        error = QStringLiteral("Unable to create zip file:\n    %1").arg(path);
        return 0;
    }
    // Without a list the archive holds the files of every drawing the stream names.
    CSbvDwgTagArray all;
    if (!dwgs) {
        CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
        QStringList ids;
        db->ListProjDwgIdsWithFile(projId, ids);
        for (const QString& id : ids) {
            auto dwg = std::make_unique<CSbvDwgTag>();
            if (db->LoadDwgTag(id, *dwg))
                all.push_back(std::move(dwg));
        }
    }
    // Entries are named by the file's name, which the import matches in order. An archive
    // holds one entry per name, so a second file of a name goes under a numbered folder.
    QHash<QString, int> names;
    int count = 0;
    for (const auto& dwg : dwgs ? *dwgs : all) {
        const QString name = GetPathFileName(dwg->DocFile);
        if (name.isEmpty() || !QFileInfo(dwg->DocFile).isFile())
            continue;
        const int seen = names[name]++;
        const QString entry = seen == 0 ? name : QStringLiteral("%1/%2").arg(seen + 1).arg(name);
        if (!zip.AddFile(entry, dwg->DocFile, {}, &zipError)) {
            error = QStringLiteral("Unable to create zip file:\n    %1").arg(path);
            return 0;
        }
        ++count;
    }
    // The archive is written when it closes: each drawing's entry starts there.
    zip.SetEntryStart([progress, count](int entry) {
        if (!progress || entry == 0)
            return true;
        progress->SetItemText(kProgressLine, QString::asprintf("Zipping Drawing %d of %d", entry, count));
        return progress->PumpMessages() != 0;
    });
    if (!zip.Close(&zipError)) {
        error = zip.WasCancelled() ? Canceled() : QStringLiteral("Unable to create zip file:\n    %1").arg(path);
        return 0;
    }
    return 1;
}

bool ImportExportFile(CSbvProjImpExp& importer, const QString& path, const QString& importFolder, QString& projId,
                      QString& guid, int options)
{
    CRStrmTxtIn in;
    if (!in.Open(path)) {
        RMessageBox(QString::asprintf("Unable to open project file:\n    %s", path.toUtf8().constData()));
        return false;
    }
    if (const QString cut = CutShortText(path); !cut.isEmpty()) {
        importer.SetError(cut);
        RMessageBox(cut);
        return false;
    }
    return importer.Import(in, importFolder, projId, guid, options);
}

bool ImportExportZip(CSbvProjImpExp& importer, const QString& path, const QString& importFolder, QString& projId,
                     QString& guid, int options)
{
    RZipReader zip;
    QString error;
    if (!zip.Open(path, &error)) {
        RMessageBox(QStringLiteral("Unable to open zip file:\n    %1").arg(path));
        return false;
    }
    const RZipEntry first = zip.GetEntry(0);
    if (zip.GetCount() == 0 || first.isLink || !first.name.endsWith(QLatin1String(".tpx"), Qt::CaseInsensitive)) {
        RMessageBox(QStringLiteral("Invalid file, doesn't start with \"Project\""));
        return false;
    }
    if (importFolder.isEmpty() || !CreateFolderPath(importFolder, &error)) {
        RMessageBox(QStringLiteral("Unable to create folder:\n    %1").arg(importFolder));
        return false;
    }
    // The stream's file is noted before it is made, so that no kill leaves it unnoted.
    QString streamPath;
    do {
        streamPath = GetUserTempFolder() + QStringLiteral("/ImpZip%1.tpx")
                                               .arg(QRandomGenerator::global()->generate64(), 0, 36);
    } while (QFileInfo::exists(streamPath));
    const RImportTempFile stream(streamPath);
    // A protected package asks for its password until the stream comes out; a cancelled or
    // empty answer ends the import without a message. The password then serves every entry.
    for (RZipRead read; (read = zip.Extract(0, {}, streamPath, &error)) != RZipRead::Ok;) {
        if (read != RZipRead::PasswordRequired) {
            RMessageBox(QString::asprintf("Unable to extract project information from file (0x%x) :\n    %s",
                                          unsigned(zip.GetLastCode()), path.toUtf8().constData()));
            return false;
        }
        QString password;
        if (!RPasswordPrompt(password) || password.isEmpty())
            return false;
        zip.SetPassword(password);
    }
    CRStrmTxtIn in;
    if (!in.Open(streamPath)) {
        RMessageBox(QString::asprintf("Unable to open project file:\n    %s", streamPath.toUtf8().constData()));
        return false;
    }
    if (const QString cut = CutShortText(streamPath); !cut.isEmpty()) {
        importer.SetError(cut);
        RMessageBox(cut);
        return false;
    }
    // Each drawing's file is unpacked from its entry as its record is read.
    importer.SetPackage(&zip);
    const bool added = importer.Import(in, importFolder, projId, guid, options);
    importer.SetPackage(nullptr);
    return added;
}
