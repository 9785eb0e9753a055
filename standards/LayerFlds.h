// The binding of three fields of a standards table; for StdLayers, Desc, Folder and LayerID
// read into and written from a layer record.
#pragma once

#include "model/records/BrkdnCat.h"

class CRErrorSet;
class CRLayer;

class CRLayerFlds : public CRDataFlds3 {
public:
    // From the table's current record.
    void ReadLayer(CRLayer& layer) const;
    // 0 when all three were stored.
    int WriteLayer(const CRLayer& layer, CRDataRec& record, CRErrorSet& errors) const;
};
