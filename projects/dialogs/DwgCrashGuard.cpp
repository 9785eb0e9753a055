// The crash marker of a drawing's opening.
#include "projects/dialogs/DwgCrashGuard.h"

#include "foundation/PrefNames.h"
#include "model/records/CompoundId.h"
#include "stores/SbvProjDBMgr.h"

namespace {

CSbvProjDBMgr* OpenDb()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    return db && db->IsOpen() ? db : nullptr;
}

// The project of the drawing and the marker's name, "Dwg" with the drawing's part of its ID.
bool MarkerKey(const QString& docId, QString& projId, QString& key)
{
    QString rest;
    SplitCompoundId(docId, &projId, &rest);
    if (docId.isEmpty() || projId.isEmpty())
        return false;
    key = FormatPrefName(RProjPref::DwgXCrash, rest);
    return true;
}

}  // namespace

CSbvDwgCrashGuard::CSbvDwgCrashGuard(const QString& docId)
{
    CSbvProjDBMgr* db = OpenDb();
    if (!db || !MarkerKey(docId, m_projId, m_key))
        return;
    db->SetProjPref(m_projId, m_key, QStringLiteral("Yes"), false);
}

CSbvDwgCrashGuard::~CSbvDwgCrashGuard()
{
    if (m_key.isEmpty())
        return;
    if (CSbvProjDBMgr* db = OpenDb())
        db->SetProjPref(m_projId, m_key, QString(), false);
}

bool CSbvDwgCrashGuard::IsMarked(const QString& docId)
{
    CSbvProjDBMgr* db = OpenDb();
    QString projId, key, value;
    return db && MarkerKey(docId, projId, key) && db->GetProjPref(projId, key, value, false) && !value.isEmpty();
}
