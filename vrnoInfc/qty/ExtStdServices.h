// The services the extension templates ask for, the same in the main program and the
// automation library.
#pragma once

// The templates live in the open standards database; their project defaults and the project's
// change count of them are project-wide settings of the project database.
void InstallExtStdServices();

// Everything a library without the main program asks for: the above, the breakdown
// categories of the standards database, and the measurement and project-preference stores of
// the project database.
void InstallLibServices();
