// Key bytes in the engine's order: each segment transformed so that plain byte comparison
// (memcmp, then length) gives the segment's order.
#pragma once

#include "platform/db/DbEngine.h"

#include <QByteArray>

// Transforms one segment's bytes in place (mode as in RDbSegDef).
void DbTransformSegment(int mode, char* bytes, int length);
// Undoes DbTransformSegment.
void DbUntransformSegment(int mode, char* bytes, int length);

// The index's key for a record; bytes beyond the record's end count as zero.
QByteArray DbFormKey(const RDbIndexDef& index, const QByteArray& record);
