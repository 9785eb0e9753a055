// Folder tree icons.
#include "projects/dialogs/FolderTreeIcons.h"

#include "guikit/GuiXTree.h"

#include <QFileIconProvider>

// Builds a two-image list from the platform's 16-pixel icons, drive first and folder second; the 0
// and 1 passed with it are positions in that list.
void SetFolderTreeIcons(CRXTreeDir& tree)
{
    constexpr int kSize = 16;
    const QFileIconProvider icons;
    const RImageList images{icons.icon(QFileIconProvider::Drive).pixmap(kSize, kSize),
                            icons.icon(QFileIconProvider::Folder).pixmap(kSize, kSize)};
    tree.CreateImageList(images, 0, 1);
}
