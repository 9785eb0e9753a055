// The ID map of a project import.
#include "stores/xfer/SbvProjImpExp.h"

#include "foundation/CNum.h"
#include "model/records/CompoundId.h"

CSbvProjImpExp::~CSbvProjImpExp() = default;

// No table is kept: with target 9, "7.12" gives "9.12" each time, so references match their
// records in whatever order they are read.
void CSbvProjImpExp::MapId(const QString& oldId, QString& newId)
{
    QString before;
    QString after;
    bool hasRest = HasIdSeparator(oldId);
    if (hasRest)
        SplitCompoundId(oldId, &before, &after);
    else
        before = oldId;
    if (m_sourceProjId.isEmpty())
        m_sourceProjId = before;
    if (!hasRest) {
        newId = m_targetProjId;
        return;
    }
    const long n = RAtoL(after.toLatin1().constData());
    // FinishImport raises the project's last record number to this, keeping new IDs clear of
    // imported ones.
    if (n > m_largestId)
        m_largestId = n;
    newId = QStringLiteral("%1.%2").arg(m_targetProjId, after);
}
