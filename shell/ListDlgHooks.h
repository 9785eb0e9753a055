// The composition root's part for the grid dialogs of the open project (drawing list).
#pragma once

void InstallListDlgHooks();
