// The variable part of a row as stored, for readers that parse its bytes without a detour
// through text.
#pragma once

#include "data/DBaseCtr.h"

#include <QByteArray>

#include <cstring>

// The current row's bytes after its fixed part, up to the first zero byte; empty without a row.
inline QByteArray CurVarBytesOf(const CRDSrcCtr& table)
{
    if (!table.HasCurrent() || table.GetCurLength() <= table.GetFixedLength())
        return {};
    const QByteArrayView row = table.CurView();
    const qsizetype start = table.GetFixedLength();
    const char* var = row.data() + start;
    return QByteArray(var, qsizetype(::strnlen(var, size_t(row.size() - start))));
}
