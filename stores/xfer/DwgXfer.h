// The open drawing's part in project transfers: its content written beside its record and read
// back into the new project.
#pragma once

struct RProjXferHooks;

// Sets the drawing-content writer and the drawing reader of the transfer hooks.
void SetDwgXferHooks(RProjXferHooks& hooks);
