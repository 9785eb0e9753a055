// The project dialog's record methods.
#include "model/projects/DlgProjectRec.h"

#include "foundation/FeetInch.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <QDir>

// Parses a typed project size and fills the dialog's copy of a project. SetProj replaces the whole
// record, so it has to come before ApplyChosenFolder, which sets the description and folder in it.
bool ParseProjSizeText(const QString& text, double& size)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        size = 0.0;
        return true;
    }
    double value = 0.0;
    // The point is refused separately, so "12." fails too; on failure size keeps its value.
    if (!ParseDecimalText(trimmed, value, 0, false) || trimmed.contains(QLatin1Char('.')))
        return false;
    size = value;
    return true;
}

void CDlgProjectRec::SetProj(const CSbvProj* proj)
{
    m_proj = proj ? *proj : CSbvProj();
    m_newProj = m_proj.ProjID.isEmpty() ? 1 : 0;
    // Reset first, so a flag from a previously set project does not carry over.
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
    // The folder the user picked is the project's, wherever it is.
    QString path = QDir::cleanPath(chosen);
    StripPathSlash(path);
    QString desc = GetPathFileName(path);
    // Works on a copy of the name: "Jobs/Tower.v2" gives "Tower", while the folder keeps its full
    // name.
    StripPathExt(desc);
    m_proj.Desc = desc;
    m_proj.Folder = path;
}
