// The Drawing Tree panel: the open project's drawings in their label folders with the pages of
// the open drawing; open folders are kept across reloads of the same project and the path to
// the open drawing is opened.
#pragma once

#include "foundation/TreeNode.h"
#include "guikit/GuiLRow.h"
#include "panels/bar/GuiCPnlDwgs.h"

class CRGuiCPnlDwgTree;
class CRGuiList;
class CSbvDwgTag;

// The kind bits of the panel's tree items.
enum : int { DWGTREE_PAGE = 1, DWGTREE_HIDDEN = 2 };

class CRGuiLRowDwgTree : public CRGuiLRowTree {
public:
    CRGuiLRowDwgTree(CRGuiCPnlDwgTree& panel, CRTreeNode* node, CRTreeItem* item, int level);
    ~CRGuiLRowDwgTree() override;

    int OnNotify(int code, RGuiArg arg) override;
    bool OnKeyDown(int vk) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    COLORREF GetRowColor() const override;
    RGuiRowFactory GetRowFactory() const override;
    void PaintLeaf(const RECT& rect) override;

    // A drawing item opens its drawing, a page item goes to the page, the hidden-drawings item
    // opens the drawing list.
    void Activate();
    // The hidden-drawings row owns its item.
    void OwnItem(std::unique_ptr<CRTreeItem> item);

private:
    void ShowFolderMenu(const POINT& at);

    CRGuiCPnlDwgTree& m_panel;
    std::unique_ptr<CRTreeItem> m_ownedItem;
};

class CRGuiCPnlDwgTree : public CRGuiCPnlDwgs {
public:
    enum : int { BtnAllPages = 118, BtnDoxOnly = 120 };
    enum : int { CmdBatchPrint = 33295 };

    explicit CRGuiCPnlDwgTree(CRCPnlSet& set);
    ~CRGuiCPnlDwgTree() override;

    bool Reload(int flags) override;
    void Clear() override;

    bool IsCurrent(const CRTreeItem* item) const;
    CRGuiLRowDwgTree* GetRow(int index) const;
    const QString& GetExpansion() const { return m_strExpansion; }
    // The drawing records under a node and its sub-folders.
    static std::vector<const CSbvDwgTag*> CollectDwgs(const CRTreeNode& node);

private:
    void SaveExpansion();
    void RestoreExpansion();
    void OpenPathTo(const CSbvDwgTag* dwg);

    QString m_strExpansionProj;
    QString m_strExpansion;
    const CSbvDwgTag* m_pCurDwg = nullptr;  // owned by the host's list
    CRTreeNode m_tree;
};

// A tree item's kind holds its bits and its image number (image + 1 above the low byte).
int DwgTreeKind(int bits, int image);
int DwgTreeImage(const CRTreeItem& item);
