// The clipboard's quantity record.
#include "model/qty/VrnoClipQty.h"

#include "model/qty/VrnoQty.h"

#include <memory>

const QString& CVrnoClipQty::GetFormat() const { return GetVrnoClipQtyFormat(); }

QString CVrnoClipQty::MakeText(const CSbvDoxTko& tko)
{
    CVrnoQty record;
    record.FillFromTko(tko, m_store);
    return record.ToText();
}

void InstallVrnoClipQty(RVrnoQtyStore* store)
{
    static std::unique_ptr<CVrnoClipQty> qty;
    qty = std::make_unique<CVrnoClipQty>(store);
    SetTkoClipQty(qty.get());
}
