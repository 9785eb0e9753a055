// Reading helpers the extension streams share.
#pragma once

#include "foundation/Kwd.h"
#include "foundation/Strm.h"

// The id of the current property's name, -2 for none and for objects.
inline int ExtPropId(CRStrmIn& in, const RKwdEntry* table)
{
    if (in.IsObject())
        return -2;
    const RKwdEntry* kwd = FindKwdByName(table, in.GetName());
    return kwd ? kwd->id : -2;
}

// An object the reader stands on is passed over with everything in it.
inline void ExtSkipObject(CRStrmIn& in)
{
    if (in.IsObject())
        in.LeaveLevels(-1);
}
