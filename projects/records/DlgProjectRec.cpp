// The project dialog's record methods.
#include "projects/records/DlgProjectRec.h"

#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <QDir>

void CDlgProjectRec::SetProj(const CSbvProj* proj)
{
    m_proj = proj ? *proj : CSbvProj();
    m_newProj = m_proj.ProjID.isEmpty() ? 1 : 0;
    m_autoBackup = 1;
    if (!m_newProj) {
        CSbvProjAddlInfo info;
        info.Load(m_proj.ProjID);
        m_autoBackup = info.Flag;
    }
}

QString CDlgProjectRec::NewProjectBaseFolder()
{
    QString base;
    if (CSbvPrefs* prefs = GetAppPrefs()) {
        prefs->ReadStr(RPref::FolderProjNew, base);
        if (base.isEmpty())
            base = prefs->GetProjectDir();
    }
    return base;
}

void CDlgProjectRec::ApplyChosenFolder(const QString& chosen)
{
    QString path = chosen;
    StripPathSlash(path);
    QString desc = GetPathFileName(path);
    StripPathExt(desc);
    m_proj.Desc = desc;
    const QString base = NewProjectBaseFolder();
    QString parent = path;
    StripPathName(parent);
    // Deeper inside the base folder means the user picked the folder itself. Folders compare
    // as canonical paths, case-sensitively on this file system.
    if (!base.isEmpty() && PathStartsWith(base, parent) && MakeCanonicalPath(parent) != MakeCanonicalPath(base)) {
        m_proj.Folder = QDir::cleanPath(parent);
        return;
    }
    QString folder = base;
    AppendPathPart(folder, desc);
    m_proj.Folder = folder;
}
