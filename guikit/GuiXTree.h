// Selection trees (files or items picked by clicking icons, with three-state folders) and the
// path tree that shows one folder path as a chain of items.
#pragma once

#include "foundation/ImageList.h"

#include <QTreeWidget>

class CRXTreeSel : public QTreeWidget {
public:
    // Item images: the selection state lives in them.
    enum : int {
        LeafOff = 0, LeafOn = 1, Partly = 2, Fixed = 3, FolderOff = 4, FolderOn = 5, Leaf2Off = 6, Leaf2On = 7,
        Special = 8,
    };

    explicit CRXTreeSel(QWidget* parent = nullptr);

    void SetImages(const RImageList& images);
    // Pictures of the nine states drawn as check boxes (folders with a tab), 16 pixels square:
    // for trees the program gives no bitmap of its own.
    static RImageList StateImages();
    virtual void SetItemImage(QTreeWidgetItem* item, int image);
    virtual int GetItemImage(const QTreeWidgetItem* item) const;
    // True only on the item's icon.
    virtual bool HitIcon(const QPoint& at, QTreeWidgetItem** item) const;

    static int StateOfImage(int image);
    int GetSelState(const QTreeWidgetItem* item) const { return StateOfImage(GetItemImage(item)); }
    // Paths in groups by folder; "|X" at the end of a path makes its leaf not selectable.
    void FillFromPaths(const QStringList& paths, bool selected);
    QStringList GetSelPaths() const;
    // A click on an item's icon.
    void ClickItem(QTreeWidgetItem* item);
    void SetSelRecursive(QTreeWidgetItem* item, int state, bool subtree);
    void UpdateParents(QTreeWidgetItem* item);

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    // True when nothing at or below the item can be chosen (its folders made fixed too).
    bool FixFoldersOfFixedLeaves(QTreeWidgetItem* item);

    RImageList m_images;
};

// The check-box kind: only the check box counts, mirrored from the item's state.
class CRXTreeSelChk : public CRXTreeSel {
public:
    using CRXTreeSel::CRXTreeSel;
    void SetItemImage(QTreeWidgetItem* item, int image) override;
    bool HitIcon(const QPoint& at, QTreeWidgetItem** item) const override;
    static int StateImageOf(int image);
};

// The kind that picks files under their folders, from a list of full paths.
class CRXTreeSelPath : public CRXTreeSel {
public:
    using CRXTreeSel::CRXTreeSel;
};

class CRXTreeDir : public QTreeWidget {
public:
    explicit CRXTreeDir(QWidget* parent = nullptr);

    void CreateImageList(const RImageList& images, int driveImage, int folderImage);
    void ShowPath(const QString& path, bool keep);
    // The path down the first branch, as ShowPath took it ('/'-joined; empty for an empty tree).
    QString GetShownPath() const;
    QTreeWidgetItem* FindChild(const QString& name, QTreeWidgetItem* parent) const;

    std::int32_t m_nDriveImage = 0;
    std::int32_t m_nFolderImage = 0;

private:
    RImageList m_images;
};
