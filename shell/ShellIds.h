// The window messages of the main program that several of its windows send or handle; its
// command identifiers are RCmd (foundation/AppCmds.h).
#pragma once

#include "foundation/AppCmds.h"
#include "platform/wintypes.h"

// Messages posted to the main window by work that runs outside its call chain.
namespace RMsg {
enum : UINT {
    BchPrtAdvance = 1131,  // a batch-print worker finished its job
    DwgAdded = 1132,       // the import session added a drawing or page
};
}
