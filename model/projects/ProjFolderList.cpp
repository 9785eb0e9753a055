// Reading and writing the project list files of project folders.
#include "model/projects/ProjFolderList.h"

#include "foundation/PathFns.h"

#include <QFile>
#include <QFileInfo>

// Keeps a text list of project IDs in a project folder and finds the nearest such list at or above
// a path. Adding an ID and searching both go through ReadFolderList, whose -2 tells a file that
// did not open from a list without the ID. A change rewrites the whole list.
QString FolderListPath(const QString& folder)
{
    QString path = folder;
    AppendPathPart(path, QStringLiteral("SorbelProject.txt"));
    return path;
}

// Blank lines are neither returned nor counted, so the result is an index into the entries: "A",
// "", "B" gives 1 for "B". The comparison minds case and the first match wins.
int ReadFolderList(const QString& path, QStringList* lines, const QString* id)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -2;
    int at = -1;
    int n = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine(260)).trimmed();
        if (line.isEmpty())
            continue;
        if (id && at < 0 && line == *id)
            at = n;
        if (lines)
            lines->append(line);
        ++n;
    }
    return at;
}

bool WriteFolderList(const QString& path, const QStringList& lines)
{
    // A file that was not there to begin with counts as success.
    if (lines.isEmpty())
        return QFile::remove(path) || !QFile::exists(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    for (const QString& line : lines)
        file.write(line.toUtf8() + '\n');
    return file.flush();
}

void AddToFolderList(const QString& folder, const QString& projId)
{
    if (folder.isEmpty() || projId.isEmpty())
        return;
    const QString path = FolderListPath(folder);
    QStringList lines;
    if (ReadFolderList(path, &lines, &projId) >= 0)
        return;
    lines.append(projId);
    WriteFolderList(path, lines);
}

bool FindListFolder(QString& path, QStringList& lines)
{
    QString folder = MakeCanonicalPath(path);
    while (!folder.isEmpty()) {
        lines.clear();
        // An empty list file ends the walk too. The caller's path changes only here, on success.
        if (ReadFolderList(FolderListPath(folder), &lines, nullptr) != -2) {
            path = folder;
            return true;
        }
        const QString parent = QFileInfo(folder).path();
        // The parent of a root is the root itself.
        if (parent == folder)
            break;
        folder = parent;
    }
    return false;
}
