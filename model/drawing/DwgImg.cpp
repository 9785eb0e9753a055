// The image interfaces of the open drawing and the slot of the imaging code.
#include "model/drawing/DwgImg.h"

#include "foundation/ObjSlot.h"

namespace {

struct RDwgImagingServices {
    RObjSlot<RDwgImaging> imaging{"RDwgImagingServices.imaging"};
};

RObjSlot<RDwgImaging>& Slot() { return RSlotTableOf<RDwgImagingServices>::Get().imaging; }

}  // namespace

RDwgImg::~RDwgImg() = default;
RDwgImaging::~RDwgImaging() = default;

bool RDwgImg::IsPageReady() { return true; }

void SetDwgImaging(RDwgImaging* imaging) { Slot().Set(imaging); }

void SetDwgImagingLookup(std::function<RDwgImaging*()> lookup) { Slot().SetLookup(std::move(lookup)); }

RDwgImaging* GetDwgImaging() { return Slot().Get(); }
