// The composition root's part for the grid dialogs of the open project (drawing list, project list).
#pragma once

void InstallListDlgHooks();
