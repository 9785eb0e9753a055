// The standard scales of the standards-database manager.
#include "standards/dialogs/StdScaleStoreDB.h"

#include "data/DataLayer.h"
#include "foundation/Scale.h"
#include "standards/SbvStdSec.h"
#include "standards/SbvStdsDBMgr.h"

// Passes each scale operation on to the standards database manager and keeps no state of its own.
// Failures come back as false, with the manager's message where the method has one. The editing
// lock is consulted in MayEditStdScales alone; the writing methods do not ask it themselves.
QStringList CStdScaleStoreDB::ListStdScaleDescs()
{
    QStringList descs;
    CSbvStdsDBMgr::Get().ListStdScaleDescs(descs);
    return descs;
}

bool CStdScaleStoreDB::LoadStdScale(const QString& desc, CRScale& scale, std::unique_ptr<CRDataRec>* row)
{
    // The row pointer may be null; what it receives here is what UpdateStdScale later takes as
    // earlier.
    return CSbvStdsDBMgr::Get().LoadStdScale(desc, scale, row);
}

bool CStdScaleStoreDB::AddStdScale(const CRScale& scale, QString& message)
{
    return CSbvStdsDBMgr::Get().AddStdScale(scale, message);
}

bool CStdScaleStoreDB::UpdateStdScale(const CRScale& scale, const CRDataRec* earlier, QString& message)
{
    return CSbvStdsDBMgr::Get().UpdateStdScale(scale, earlier, message);
}

bool CStdScaleStoreDB::DeleteStdScale(const QString& desc, QString& message)
{
    return CSbvStdsDBMgr::Get().DeleteStdScale(desc, message);
}

bool CStdScaleStoreDB::MayEditStdScales()
{
    // Without the project database there is no lock setup: nothing is protected.
    const CSbvStdSec* lock = CSbvStdSec::Current();
    // Editing is allowed when there is no lock at all or when the lock leaves the Scales kind
    // open.
    return !lock || !lock->IsProtected(CSbvStdSec::Scales);
}
