// Project list files ("SorbelProject.txt" in a project folder): one project ID per line.
#pragma once

#include <QString>
#include <QStringList>

QString FolderListPath(const QString& folder);
// -2 when the file cannot be opened; else the line of the ID (-1 absent or not asked).
int ReadFolderList(const QString& path, QStringList* lines, const QString* id);
// No lines delete the file.
bool WriteFolderList(const QString& path, const QStringList& lines);
void AddToFolderList(const QString& folder, const QString& projId);
// Walks from the path towards the root until a folder with a list file; false at the root.
bool FindListFolder(QString& path, QStringList& lines);
