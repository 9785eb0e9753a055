// The keywords of the window and control looks kept in "Look/PaintMgr": "Off2007Blue" to
// "Off2010Silver", ids 0 to 5.
#pragma once

#include "foundation/Kwd.h"

const RKwdEntry* PaintMgrKwds();
