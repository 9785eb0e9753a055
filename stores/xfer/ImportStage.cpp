// The stage of an import's files and the notes of imports under way, one file per process in
// the user's temporary folder: "stage" lines (stage, project folder, project GUID) and "file"
// lines (a temporary file), each field percent-encoded.
#include "stores/xfer/ImportStage.h"

#include "foundation/PathFns.h"
#include "model/projects/ProjFolderList.h"
#include "stores/SbvProjDBMgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QUrl>

#include <filesystem>
#include <utility>

namespace {

// Every stage folder's name holds it: nothing else is ever removed as a stage.
const QString kStageMark = QStringLiteral(".import-");

// "<pid>-<start>" of a running process (its start in clock ticks after boot), empty when it
// is gone: with the start, a pid used again names another process.
QString ProcessMark(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return {};
    // After the name come the state (field 3) and 18 more fields up to the start (field 22).
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    return fields.size() > 19 ? QStringLiteral("%1-%2").arg(pid).arg(QString::fromLatin1(fields[19])) : QString();
}

QString NotesFolder() { return GetUserTempFolder() + QStringLiteral("/Imports"); }

QString OwnNotes() { return NotesFolder() + QLatin1Char('/') + ProcessMark(QCoreApplication::applicationPid()); }

QString EncodeLine(const QStringList& fields)
{
    QStringList parts;
    for (const QString& f : fields)
        parts << QString::fromLatin1(QUrl::toPercentEncoding(f));
    return parts.join(QLatin1Char(' '));
}

QStringList DecodeLine(const QString& line)
{
    QStringList fields;
    for (const QString& part : line.split(QLatin1Char(' ')))
        fields << QUrl::fromPercentEncoding(part.toLatin1());
    return fields;
}

QStringList ReadNotes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void WriteNotes(const QString& path, const QStringList& lines)
{
    if (lines.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(lines.join(QLatin1Char('\n')).toLatin1() + '\n');
        file.commit();
    }
}

void AddNote(const QString& line)
{
    const QString own = OwnNotes();
    QStringList lines = ReadNotes(own);
    lines << line;
    WriteNotes(own, lines);
}

void RemoveNote(const QString& line)
{
    const QString own = OwnNotes();
    QStringList lines = ReadNotes(own);
    if (lines.removeAll(line) > 0)
        WriteNotes(own, lines);
}

bool IsStageFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.fileName().contains(kStageMark) && info.isDir() && !info.isSymLink();
}

// The stage's files into the folder: the stage becomes the folder when the folder is not
// there, else each file is moved over what is there. The paths that could not be moved.
QStringList MoveStage(const QString& stage, const QString& folder)
{
    namespace fs = std::filesystem;
    const QFileInfo target(folder);
    if (!target.exists() && !target.isSymLink()) {
        std::error_code renamed;
        fs::rename(QFile::encodeName(stage).toStdString(), QFile::encodeName(folder).toStdString(), renamed);
        if (!renamed)
            return {};
    }
    QStringList kept;
    QDirIterator it(stage, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString place = folder + file.mid(stage.size());
        QString error;
        std::error_code moved;
        if (CreateFolderPath(QFileInfo(place).absolutePath(), &error))
            fs::rename(QFile::encodeName(file).toStdString(), QFile::encodeName(place).toStdString(), moved);
        if (!error.isEmpty() || moved)
            kept << place;
    }
    if (kept.isEmpty())
        QDir(stage).removeRecursively();
    return kept;
}

}  // namespace

RImportStage::~RImportStage() { Discard(); }

bool RImportStage::Begin(const QString& projFolder, const QString& projGuid, QString& error)
{
    Discard();
    const QString folder = QDir::cleanPath(projFolder);
    const QFileInfo info(folder);
    const bool there = info.isDir() && !info.isSymLink();
    // Beside a folder still to be made, on the same file system, so that one rename puts it
    // in place; inside a folder that is there.
    const QString parent = there ? folder : info.absolutePath();
    const QString stem = there ? parent + QLatin1Char('/') + kStageMark
                               : parent + QLatin1String("/.") + info.fileName() + kStageMark;
    QString made;
    if (CreateFolderPath(parent, &error)) {
        for (int tries = 0; tries < 16 && made.isEmpty(); ++tries) {
            const QString candidate = stem + QString::number(QRandomGenerator::global()->generate(), 36);
            // Noted before it is made: a kill in between leaves a note of nothing.
            const QString line = EncodeLine({QStringLiteral("stage"), candidate, folder, projGuid});
            AddNote(line);
            if (!QFileInfo::exists(candidate) && QDir().mkdir(candidate)) {
                made = candidate;
                m_line = line;
            } else {
                RemoveNote(line);
            }
        }
    }
    if (made.isEmpty()) {
        error = QStringLiteral("Unable to create folder:\n    %1").arg(parent);
        return false;
    }
    error.clear();
    m_final = folder;
    m_stage = made;
    return true;
}

QString RImportStage::StagedPath(const QString& path) const
{
    const QString clean = QDir::cleanPath(path);
    if (!IsActive() || !(clean == m_final || clean.startsWith(m_final + QLatin1Char('/'))))
        return path;
    return m_stage + clean.mid(m_final.size());
}

bool RImportStage::Exists(const QString& path) const
{
    const QFileInfo info(path);
    const QFileInfo staged(StagedPath(path));
    return info.exists() || info.isSymLink() || staged.exists() || staged.isSymLink();
}

QString RImportStage::Finish()
{
    if (!IsActive())
        return {};
    const QString stage = std::exchange(m_stage, QString());
    const QStringList kept = MoveStage(stage, m_final);
    if (!kept.isEmpty()) {
        // The note stays: once this process is gone the next start moves them again.
        return QStringLiteral("Unable to move these files of the imported project into its folder; they wait in\n"
                              "    %1\n    %2")
            .arg(stage, kept.join(QLatin1String("\n    ")));
    }
    RemoveNote(std::exchange(m_line, QString()));
    return {};
}

void RImportStage::Discard()
{
    if (!IsActive())
        return;
    QDir(std::exchange(m_stage, QString())).removeRecursively();
    RemoveNote(std::exchange(m_line, QString()));
}

void NoteImportTempFile(const QString& path) { AddNote(EncodeLine({QStringLiteral("file"), path})); }

void ForgetImportTempFile(const QString& path) { RemoveNote(EncodeLine({QStringLiteral("file"), path})); }

void FinishKilledImports()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    const QString own = OwnNotes();
    const QFileInfoList notes = QDir(NotesFolder()).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& note : notes) {
        const QString name = note.fileName();
        const qint64 pid = name.section(QLatin1Char('-'), 0, 0).toLongLong();
        if (note.filePath() == own || (pid > 0 && ProcessMark(pid) == name))
            continue;
        bool keep = false;
        for (const QString& line : ReadNotes(note.filePath())) {
            const QStringList f = DecodeLine(line);
            if (f.size() == 2 && f[0] == QLatin1String("file")) {
                QFile::remove(f[1]);
            } else if (f.size() == 4 && f[0] == QLatin1String("stage") && IsStageFolder(f[1])) {
                // The project was stored when the database holds its GUID: its files go in place.
                QString type;
                QString projId;
                if (!db || !db->IsOpen()) {
                    keep = true;
                } else if (db->FindGuid(f[3], &type, &projId) && type == QLatin1String("P")) {
                    if (MoveStage(f[1], f[2]).isEmpty())
                        AddToFolderList(f[2], projId);
                } else {
                    QDir(f[1]).removeRecursively();
                }
            }
        }
        if (!keep)
            QFile::remove(note.filePath());
    }
}
