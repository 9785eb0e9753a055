// Layer rows through their three fields.
#include "standards/LayerFlds.h"

#include "foundation/Layer.h"
#include "data/fields/FieldBind.h"

// Carries a layer to and from a record by field position, an order that both methods must keep the
// same.
void CRLayerFlds::ReadLayer(CRLayer& layer) const
{
    layer.Desc = ReadFieldText(Fields[0]);
    layer.Folder = ReadFieldText(Fields[1]);
    layer.ID = ReadFieldText(Fields[2]);
}

int CRLayerFlds::WriteLayer(const CRLayer& layer, CRDataRec& record, CRErrorSet& errors) const
{
    int r = WriteFieldText(Fields[0], record, layer.Desc, errors);
    // No early return: a field that fails still lets the later ones be written.
    r |= WriteFieldText(Fields[1], record, layer.Folder, errors);
    r |= WriteFieldText(Fields[2], record, layer.ID, errors);
    return r;
}
