// Copying a fetched drawing file into its project's folder.
#pragma once

#include <QString>

class CSbvProj;

// Copies the file into the project's folder with the sub-folder (made with its parents) under
// the name, numbered when the name is taken; never overwrites. 1 with the target; 0 after
// telling the user.
int CopyFileIntoProjFolder(const CSbvProj& proj, const QString& subFolder, const QString& name, const QString& from,
                           QString& target);
