// Installs the extension value windows into the slots that open them: the document editor's
// extension commands and the template manager's help window.
#pragma once

void InstallExtValueDialogs();
