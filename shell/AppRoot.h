// The program's composition root: the one place that builds the object graph and installs the
// service of every slot the layers below the shell declare.
#pragma once

// Empties every slot, declares the slots that wait for subsystems not built yet, then installs
// every built service, layer by layer. Runs again from the start when called again. A test may
// leave one installation out by naming its slot in VRNO_TEST_SKIP_SLOT.
void InstallAppServices();

// What the program's main sets up before its start: its names, that closing the main window does
// not end it by itself, and its services.
void SetUpProgram();
