// The new-project wizard's values: loading, the default folder, the skip test and the option
// setters that keep the user's choices as defaults.
#include "projects/dialogs/PShtPrjWz.h"

#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/projects/DlgProjectRec.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "projects/dialogs/PPgPrjWzDflt.h"
#include "projects/dialogs/PPgPrjWzPrj.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Holds the values of the new-project wizard between the caller's record and the pages.
// LoadFromProj comes first: it fills the values from the record, or takes the options from the
// preferences for a new project, and derives the default folder. The pages then change the values
// through the public fields and the setters, which also save each option as a preference.
// StoreToProj finally copies the values to the caller's record. Without application preferences,
// reads give the passed default and writes do nothing.
bool ReadFlag(const QString& name, int def)
{
    int flag = def;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(name, flag);
    return flag != 0;
}

void WriteFlag(const QString& name, int value)
{
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(name, value);
}

// The web path's names as folder names: the path comes from the plan room, so no name may climb
// out of the base folder or name a root.
QStringList SafeFolderNames(const QString& webPath)
{
    QStringList names;
    // Splits at both kinds of slash and skips empty parts, so "/jobs//A1/" gives "jobs" and "A1".
    for (const QString& part : webPath.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts)) {
        const QString name = MakeValidFileName(part.trimmed());
        // Tested after the clean-up, since it is the cleaned name that becomes a path step.
        if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String(".."))
            names << name;
    }
    return names;
}

}  // namespace

CPShtPrjWz::CPShtPrjWz(const QString& caption, QWidget* parent) : QWizard(parent)
{
    setWindowTitle(caption);
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage, false);
    // The pages receive the sheet before LoadFromProj has filled it, so the information page reads
    // the values in initializePage and not in its constructor.
    m_pDflt = new CPPgPrjWzDflt(*this);
    m_pPrj = new CPPgPrjWzPrj(*this);
    addPage(m_pDflt);
    addPage(m_pPrj);
}

CPShtPrjWz::~CPShtPrjWz() = default;

void CPShtPrjWz::LoadFromProj(const CSbvProj& proj, const CSbvDwgSource* source)
{
    // Only the pointer is kept; BuildDefaultFolder and CanSkip read it later, so the source must
    // live as long as they may be called.
    m_source = source;
    m_exists = !proj.ProjID.isEmpty();
    // Needed before BuildDefaultFolder runs below, which chooses between the whole path and its
    // last name by this value.
    m_wholePath = ReadFlag(RPref::FolderProjAll, 0) ? 1 : 0;
    m_bidDate = proj.BidDate;
    m_customer = proj.Customer;
    m_desc = proj.Desc;
    m_location = proj.Location;
    m_size = proj.ProjSize;
    m_projType = proj.ProjType;
    m_remoteId = proj.RemoteID;
    m_scale = proj.Scale;
    if (m_exists) {
        CSbvProjAddlInfo info;
        info.Load(proj.ProjID);
        // The backup option is kept apart from the project record, in the additional information
        // found by project ID.
        m_autoBackup = info.Flag != 0;
        m_autoRefresh = proj.AutoRef != 0;
        m_autoSave = proj.AutoSave != 0;
        m_useSubFolders = proj.SubFolder != 0;
        m_folder = proj.Folder;
    } else {
        m_autoBackup = ReadFlag(RPref::ProjAutoExp, 0);
        m_autoRefresh = ReadFlag(RPref::ProjAutoRefresh, 0);
        m_autoSave = ReadFlag(RPref::DwgAutoSave, 1);
        m_useSubFolders = ReadFlag(RPref::FolderDocSub, 1);
        // The source's name replaces the record's description. This must happen before the folder
        // is built, because the description names the folder when there is no web path.
        if (source && !source->GetProjName().isEmpty())
            m_desc = source->GetProjName();
        BuildDefaultFolder();
    }
    // Planroom folders need the plan room's folder hierarchy.
    if (!source || source->GetHier().isEmpty())
        m_useSubFolders = false;
}

// Overwrites m_folder, including one picked by browsing. When neither the web path nor the
// description gives a usable name, the result is the base folder itself.
void CPShtPrjWz::BuildDefaultFolder()
{
    QString folder = CDlgProjectRec::NewProjectBaseFolder();
    // The loop at the end puts a slash before each name, so the base must not end with one.
    StripPathSlash(folder);
    const QString webPath = m_source ? m_source->GetProjPath() : QString();
    QStringList names = SafeFolderNames(webPath);
    if (names.isEmpty()) {
        const QString name = MakeValidFileName(m_desc.trimmed());
        if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String(".."))
            names << name;
    } else if (!m_wholePath) {
        // With base "D:/Jobs" and web path "City/School/Phase2", the whole path gives
        // "D:/Jobs/City/School/Phase2", and this branch gives "D:/Jobs/Phase2".
        names = QStringList{names.constLast()};
    }
    for (const QString& name : names)
        folder += QLatin1Char('/') + name;
    m_folder = folder;
}

// Meaningful only after LoadFromProj, as there is no source before it. The disk is checked at the
// time of the call, so the answer can change once the folder is made.
bool CPShtPrjWz::CanSkip() const
{
    return m_source && !m_source->GetProjPath().trimmed().isEmpty() && ReadFlag(RPref::AutoProj, 0) &&
           !QFileInfo::exists(m_folder);
}

// The remote ID and the backup option are not copied; a caller that needs the option reads
// GetAutoBackup.
void CPShtPrjWz::StoreToProj(CSbvProj& proj) const
{
    proj.AutoRef = m_autoRefresh ? 1 : 0;
    proj.AutoSave = m_autoSave ? 1 : 0;
    proj.SubFolder = m_useSubFolders ? 1 : 0;
    proj.BidDate = m_bidDate;
    proj.Customer = m_customer;
    proj.Desc = m_desc;
    proj.Folder = m_folder;
    proj.Location = m_location;
    proj.ProjSize = m_size;
    proj.ProjType = m_projType;
    proj.Scale = m_scale;
}

void CPShtPrjWz::SetAutoBackup(bool on)
{
    m_autoBackup = on;
    WriteFlag(RPref::ProjAutoExp, on ? 1 : 0);
}

void CPShtPrjWz::SetAutoRefresh(bool on)
{
    m_autoRefresh = on;
    WriteFlag(RPref::ProjAutoRefresh, on ? 1 : 0);
}

void CPShtPrjWz::SetAutoSave(bool on)
{
    m_autoSave = on;
    WriteFlag(RPref::DwgAutoSave, on ? 1 : 0);
}

void CPShtPrjWz::SetUseSubFolders(bool on)
{
    m_useSubFolders = on;
    WriteFlag(RPref::FolderDocSub, on ? 1 : 0);
}

// Any nonzero value counts as 1. The mode is set before the rebuild, because BuildDefaultFolder
// reads it from m_wholePath.
void CPShtPrjWz::SetFolderFromWholePath(int whole)
{
    m_wholePath = whole ? 1 : 0;
    WriteFlag(RPref::FolderProjAll, m_wholePath);
    BuildDefaultFolder();
}
