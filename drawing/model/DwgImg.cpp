// The image interfaces of the open drawing and the slot of the imaging code.
#include "drawing/model/DwgImg.h"

namespace {

RDwgImaging*& Slot()
{
    static RDwgImaging* imaging = nullptr;
    return imaging;
}

}  // namespace

RDwgImg::~RDwgImg() = default;
RDwgImaging::~RDwgImaging() = default;

void SetDwgImaging(RDwgImaging* imaging) { Slot() = imaging; }

RDwgImaging* GetDwgImaging() { return Slot(); }
