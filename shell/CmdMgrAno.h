// The command manager's annotation values handed to the document editors.
#pragma once

// The editors ask the command manager for the annotation tool bar's values and show their
// working annotation in it.
void InstallCmdMgrAno();
