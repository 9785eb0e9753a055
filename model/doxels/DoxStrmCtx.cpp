// The interfaces of the doxels' stream context.
#include "model/doxels/DoxStrmCtx.h"

RDoxAsnList::~RDoxAsnList() = default;
RDoxStrmCtx::~RDoxStrmCtx() = default;
