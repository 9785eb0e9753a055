// What doxels put on the clipboard or into a drag.
#include "model/doxels/DoxClip.h"

#include "foundation/ClipText.h"
#include "foundation/ObjSlot.h"
#include "foundation/ValueList.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvTkoQty.h"

#include <QMimeData>

namespace {

// Fills clipboard and drag data for doxels: plain text for other programs, and the ID, grab point
// and quantity record under formats of their own. The slot holds the provider of the quantity
// record, which may be absent.
struct RTkoClipServices {
    RObjSlot<RTkoClipQty> qty{"RTkoClipServices.qty"};
};

RObjSlot<RTkoClipQty>& ClipQty() { return RSlotTableOf<RTkoClipServices>::Get().qty; }

void PutText(QMimeData& data, const QString& format, const QString& text)
{
    QByteArray bytes = GlobalAllocText(text);
    // The ending zero becomes part of the stored data.
    bytes.append('\0');
    data.setData(format, bytes);
}

void PutIdAndPoint(QMimeData& data, const QString& id, const POINT* grab)
{
    PutText(data, GetDoxelIDClipFmt(), id);
    // The point is optional; 120,45 is stored as "120;45".
    if (grab)
        PutText(data, GetDoxelPointClipFmt(), QStringLiteral("%1;%2").arg(grab->x).arg(grab->y));
}

}  // namespace

RTkoClipQty::~RTkoClipQty() = default;

void SetTkoClipQty(RTkoClipQty* qty) { ClipQty().Set(qty); }

void PutTkoClipQty(QMimeData& data, const CSbvDoxTko& tko)
{
    if (RTkoClipQty* qty = ClipQty().Get(); qty && !tko.GetVals().ID.isEmpty())
        PutText(data, qty->GetFormat(), qty->MakeText(tko));
}

const QString& GetDoxelIDClipFmt()
{
    static const QString format = QStringLiteral("SorbelDoxelID");
    return format;
}

const QString& GetDoxelPointClipFmt()
{
    static const QString format = QStringLiteral("SorbelDoxelPoint");
    return format;
}

void PutDoxelIDs(QMimeData& data, const QStringList& ids, POINT grab)
{
    QString list;
    for (const QString& id : ids)
        AppendListStr(list, id);
    PutIdAndPoint(data, list, &grab);
}

void CSbvDox::CopyToClip(QMimeData& data, const POINT* grab) const
{
    if (!m_vals.Desc.isEmpty())
        data.setText(m_vals.Desc);
    // Without an ID only the description, if there is one, is offered.
    if (m_vals.ID.isEmpty())
        return;
    PutIdAndPoint(data, GetID(), grab);
}

void CSbvDoxTko::CopyToClip(QMimeData& data, const POINT* grab) const
{
    bool placedText = false;
    // The quantity's text takes the place of the description as plain text.
    if (std::unique_ptr<CSbvTkoQty> qty = CSbvTkoQty::Create(0, *this)) {
        data.setText(qty->GetDragText(*this));
        placedText = true;
    }
    // The base version would set the description over the quantity text, so it runs only when none
    // was placed. With an empty ID it adds nothing more than that description.
    if (m_vals.ID.isEmpty()) {
        if (!placedText)
            CSbvDox::CopyToClip(data, grab);
        return;
    }
    PutIdAndPoint(data, GetID(), grab);
    PutTkoClipQty(data, *this);
}
