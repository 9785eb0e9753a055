// Installs the extension value windows into the slots that open them: the document editor's
// extension commands, the template manager's help window and the project dialog's defaults.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

void InstallExtValueDialogs();
// The project dialog's "Edit Extension Defaults"; Apply works on the open project and reports
// the measurements it changed.
void InstallExtProjDfltDialog(std::function<QString()> openProjId, std::function<void(const QStringList&)> changed);
