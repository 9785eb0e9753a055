// Drawing files of a ".tpxzip" package: each drawing's entry unpacked into the project folder
// as the drawing's record comes, asking what to do when a file is there already.
#include "stores/xfer/SbvProjXfer.h"

#include "foundation/PathFns.h"
#include "foundation/ServiceSlot.h"
#include "stores/xfer/ImportStage.h"
#include "platform/zip/Zip.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A crafted name is shown cut short in messages.
constexpr qsizetype kShownNameChars = 200;

// Asks where a drawing of a package goes when its file is there already.
struct RDocImpXstServices {
    RSlot<bool(const QString& desc, QString& path)> ask{"RDocImpXstServices.ask"};
};

RSlot<bool(const QString& desc, QString& path)>& Ask() { return RSlotTableOf<RDocImpXstServices>::Get().ask; }

QString ExtOf(const QString& path)
{
    const qsizetype dot = FindPathExt(path);
    return dot < 0 ? QString() : path.mid(dot);
}

// A drawing's own file name as the package names it: one plain name, or empty.
QString PlainFileName(QString file)
{
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString name = GetPathFileName(file);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || !IsValidFileName(name))
        return {};
    return name;
}

}  // namespace

RDocImpXstState& DocImpXstState()
{
    static RDocImpXstState state;
    return state;
}

void SetDocImpXstAsk(RDocImpXstAsk ask) { Ask() = std::move(ask); }

int CSbvStrmMgrImp::PlacePackageFile(CSbvDwgTag& dwg)
{
    QString rel;
    if (!m_oldProjFolder.isEmpty() && !MakeRelPath(m_oldProjFolder, dwg.DocFile, rel))
        rel.clear();
    return PlacePackageFile(dwg.DocFile, rel, dwg.Desc);
}

void CSbvStrmMgrImp::NumberFreeName(QString& path) const
{
    if (!m_stage) {
        MakeNumberedFileName(path);
        return;
    }
    // A name is taken by a file there or by one waiting on the stage.
    const qsizetype dot = FindPathExt(path);
    const QString stem = dot >= 0 ? path.left(dot) : path;
    const QString ext = dot >= 0 ? path.mid(dot) : QString();
    for (int n = 2; m_stage->Exists(path); ++n)
        path = stem + QString::asprintf("%02d", n) + ext;
}

int CSbvStrmMgrImp::PlacePackageFile(QString& file, QString& relPath, const QString& desc)
{
    const QString folder = m_projFolder.isEmpty() ? m_importFolder : m_projFolder;
    const QString name = PlainFileName(file);
    if (!m_package || folder.isEmpty())
        return DwgFileDrop;
    if (name.isEmpty()) {
        Warnings.append(QStringLiteral("Drawing \"%1\" skipped: its file name is not one a file can have:\n    %2")
                            .arg(desc, file.left(kShownNameChars)));
        return DwgFileDrop;
    }
    // Entries follow the drawing records, but the writer leaves out a drawing whose file was
    // missing: the drawing's entry is the next one of its name, and entries before it that
    // belong to no drawing are passed over.
    int entry = -1;
    for (int i = m_nextEntry; i < m_package->GetCount() && entry < 0; ++i) {
        const RZipEntry e = m_package->GetEntry(i);
        if (!e.isDir && ZipEntryFileName(e.name).compare(name, Qt::CaseInsensitive) == 0)
            entry = i;
    }
    if (entry < 0) {
        Warnings.append(QStringLiteral("Drawing \"%1\" skipped: the package holds no file \"%2\"").arg(desc, name));
        return DwgFileDrop;
    }
    m_nextEntry = entry + 1;
    if (m_package->GetEntry(entry).isLink) {
        Warnings.append(QStringLiteral("Drawing \"%1\" skipped: its entry \"%2\" is a link").arg(desc, name));
        return DwgFileDrop;
    }

    // The relative path may choose a sub-folder of the project folder, never a place outside.
    QString target;
    QString rel = relPath;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool rooted = rel.startsWith(QLatin1Char('/')) || (rel.size() >= 2 && rel[1] == QLatin1Char(':'));
    if (!rel.isEmpty() && !rooted) {
        const QString relExt = ExtOf(rel);
        const QString nameExt = ExtOf(name);
        if (!relExt.isEmpty() && !nameExt.isEmpty() && relExt.compare(nameExt, Qt::CaseInsensitive) != 0) {
            StripPathExt(rel);
            rel += nameExt;
        }
        QString resolved;
        if (ResolveRelPath(folder, rel, resolved) && !PlainFileName(resolved).isEmpty()
            && MakeCanonicalPath(resolved) != MakeCanonicalPath(folder) && PathStartsWith(folder, resolved))
            target = resolved;
    }
    if (target.isEmpty()) {
        target = folder;
        AppendPathPart(target, name);
    }

    bool extract = true;
    if (m_stage ? m_stage->Exists(target) : QFileInfo(target).exists() || QFileInfo(target).isSymLink()) {
        RDocImpXstState& state = DocImpXstState();
        int choice = state.lastChoice;
        if (!state.applyToAll || choice == XstOtherName) {
            if (Ask()) {
                if (!Ask()(desc, target))
                    return DwgFileCancel;
                choice = state.lastChoice;
            } else {
                // Nobody to ask: neither the file there nor the package's is lost.
                NumberFreeName(target);
                choice = XstOtherName;
            }
        }
        switch (choice) {
        case XstUseExisting: extract = false; break;
        case XstDeleteDwg: return DwgFileDrop;
        case XstCancel: return DwgFileCancel;
        default: break;
        }
    }
    if (extract) {
        // On the stage the file waits beside what it replaces, which goes only once the project
        // is stored. Overwriting replaces a file or a link, never what a link points at.
        const QString disk = m_stage ? m_stage->StagedPath(target) : target;
        const QFileInfo old(disk);
        const bool newFile = !old.exists() && !old.isSymLink();
        QString error;
        if ((old.isSymLink() || old.isFile()) && !QFile::remove(disk))
            error = QStringLiteral("the file there cannot be replaced");
        else if (CreateFolderPath(QFileInfo(disk).absolutePath(), &error)
                 && m_package->Extract(entry, {}, disk, &error) == RZipRead::Ok) {
            error.clear();
            if (newFile && disk == target)
                CreatedFiles << target;
        } else if (error.isEmpty())
            error = QStringLiteral("the entry cannot be read");
        if (!error.isEmpty()) {
            Warnings.append(QStringLiteral("Drawing \"%1\" skipped: unable to unpack its file to\n    %2\n(%3)")
                                .arg(desc, target, error));
            return DwgFileDrop;
        }
    }
    file = target;
    if (m_projFolder.isEmpty() || !MakeRelPath(m_projFolder, target, relPath))
        relPath.clear();
    return DwgFilePlaced;
}
