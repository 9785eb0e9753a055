// The clipboard and drag formats of doxels, and the quantity record a stored measurement puts
// beside its ID.
#pragma once

#include "platform/wintypes.h"

#include <QString>
#include <QStringList>

class CSbvDoxTko;
class QMimeData;

// "SorbelDoxelID": the ID a doxel is known by (or a ';' list of IDs).
const QString& GetDoxelIDClipFmt();
// "SorbelDoxelPoint": the grab point as "x;y".
const QString& GetDoxelPointClipFmt();

// Several doxels dragged at once: their IDs as one list and the grab point, drawing pixels.
void PutDoxelIDs(QMimeData& data, const QStringList& ids, POINT grab);

// The quantity record of a stored measurement for programs that take quantities from the
// clipboard (the automation library's record); set at start-up. Without it the clipboard
// carries no record.
class RTkoClipQty {
public:
    virtual ~RTkoClipQty();

    // The clipboard format the record goes under.
    virtual const QString& GetFormat() const = 0;
    virtual QString MakeText(const CSbvDoxTko& tko) = 0;
};

// Not owned; null detaches it.
void SetTkoClipQty(RTkoClipQty* qty);
// The quantity record of a stored measurement under its format; nothing for a measurement
// without an ID or while no record is set.
void PutTkoClipQty(QMimeData& data, const CSbvDoxTko& tko);
