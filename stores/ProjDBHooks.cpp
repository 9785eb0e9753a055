// The program's table of the services the project-database manager calls.
#include "stores/SbvProjDBMgr.h"

RProjDBHooks& GetProjDBHooks() { return RSlotTableOf<RProjDBHooks>::Get(); }
