// The slots that wait for subsystems not built yet, and the start-up's check of the others.
#pragma once

#include "foundation/ServiceSlot.h"

#include <vector>

// Every waiting slot with the subsystem that will fill it.
std::vector<RServiceSlots::Waiting> WaitingServices();

// False when a required slot is empty; each one is named on the error output.
bool CheckAppServices();
