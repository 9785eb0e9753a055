// The composition root's part for the grid dialogs of the open project (drawing list, project list).
#pragma once

#include <QString>
#include <QStringList>

void InstallListDlgHooks();
// The chosen drawings' files moved to a folder inside their project's (MainFrameDwgAdmin.cpp),
// once the open drawing's changes are saved when the user agrees; true when the move ran.
bool MoveProjDwgs(const QString& projId, const QStringList& docIds);
// The project's folder moved with all its files, once the open drawing's changes are saved when
// the user agrees; true when the move ran.
bool MoveProject(const QString& projId);
