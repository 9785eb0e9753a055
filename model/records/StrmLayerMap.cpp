// The interface of a stream's layer map.
#include "model/records/StrmLayerMap.h"

RStrmLayerMap::~RStrmLayerMap() = default;
