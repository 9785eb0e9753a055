// The value-list form of arrow heads.
#include "foundation/Arrow.h"

#include "foundation/ValueList.h"

void CRArrow::AppendToList(QString& list) const
{
    AppendListFlag(list, AtStart != 0);
    AppendListFlag(list, AtEnd != 0);
    if (HasHead()) {
        AppendListInt(list, ArrowStyle);
        AppendListInt(list, Size);
    }
}

void CRArrow::ReadFromList(QStringView list, qsizetype& pos)
{
    AtStart = ReadListFlag(list, pos) ? 1 : 0;
    AtEnd = ReadListFlag(list, pos) ? 1 : 0;
    if (HasHead()) {
        ArrowStyle = ReadListInt(list, pos);
        Size = ReadListInt(list, pos);
    }
}
