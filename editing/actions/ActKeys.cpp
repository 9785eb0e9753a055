// Keys of kept old values.
#include "editing/actions/ActKeys.h"

#include "model/doxels/SbvDox.h"

QString DoxKey(const CSbvDox& dox)
{
    if (!dox.GetOwnID().isEmpty())
        return dox.GetOwnID();
    return QStringLiteral("@%1").arg(quintptr(&dox), 0, 16);
}
