// Saving a drawing downloaded from a plan room into its project's folder.
#include "model/projects/SbvDwgTag.h"
#include "model/projects/ProjFileCopy.h"

#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "model/projects/SbvProj.h"

#include <QDir>
#include <QFile>

int CopyFileIntoProjFolder(const CSbvProj& proj, const QString& subFolder, const QString& name, const QString& from,
                           QString& target)
{
    const QString folder = proj.GetFolder(subFolder);
    target = folder;
    AppendPathPart(target, name);
    auto copyFailed = [&] {
        RMessageBox(QString::asprintf("Unable to copy to \"%s\"", QDir::toNativeSeparators(target).toUtf8().constData()),
                    MB_OK | MB_ICONERROR);
        return 0;
    };
    // Without a project folder the copy would land wherever the program happens to run.
    if (proj.Folder.isEmpty() || name.isEmpty())
        return copyFailed();
    QString error;
    if (!FileExists(folder) && !CreateFolderPath(folder, &error)) {
        RMessageBox(error, MB_OK | MB_ICONERROR);
        return 0;
    }
    MakeNumberedFileName(target);
    // QFile::copy never overwrites: a file that appeared meanwhile makes the copy fail.
    if (!QFile::copy(from, target))
        return copyFailed();
    return 1;
}

int CSbvDwgTag::SaveToProject(const CSbvProj& proj)
{
    if (DocFile.isEmpty() || !DocID.isEmpty() || !m_source || !m_source->MaySave())
        return 0;
    QString target;
    if (!CopyFileIntoProjFolder(proj, m_source->GetSubFolder(), GetPathFileName(DocFile), DocFile, target))
        return 0;
    Desc = m_source->GetName();
    ProjID = proj.ProjID;
    Temporary = 0;
    SetDocFile(target);
    return 1;
}
