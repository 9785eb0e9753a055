// The icons of the folder trees that show a path: the file system's root and a folder.
#pragma once

class CRXTreeDir;

// Gives the tree its images: the root's and a folder's, from the desktop's icon theme.
void SetFolderTreeIcons(CRXTreeDir& tree);
