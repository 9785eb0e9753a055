// The rows of lists: input rows (description, value element, unit), selectable rows with a
// selection box, and tree rows with expand buttons, optionally selectable.
#pragma once

#include "guikit/GuiCont.h"

#include <functional>
#include <memory>

class CRGuiBtnTrans;
class CRGuiList;
class CRTreeItem;
class CRTreeNode;

class CRGuiLRow : public CRGuiCont {
public:
    // The focus frame of the row; the list calls it after painting every row.
    virtual void PaintFocus() = 0;

protected:
    // A rectangle grown by the root's cell margins, where focus frames lie.
    RECT Grown(const RECT& rect) const;
    // Repaints the row with the frame round it.
    void InvalidateGrown();
    // The stand-alone frame round a rectangle grown by the cell margins.
    void FrameGrown(const RECT& rect);
};

class CRGuiLRowInp : public CRGuiLRow {
public:
    explicit CRGuiLRowInp(std::unique_ptr<CRGui> value);
    ~CRGuiLRowInp() override;

    void Paint(const RECT& clip) override;
    void SetSize(int width, int height) override;
    void OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath) override;
    void ScrollIntoView(const RECT* rect) override;
    bool GetToolTipText(int x, int y, QString& text) override;
    bool ShowToolTip(int screenX, int screenY, CRGuiToolTip& tip) override;
    void PaintFocus() override;

    // While on, the hint shows above the row whenever it holds the focus.
    void SetHintMode(bool on);
    CRGui* GetValue() const { return GetChild(0); }

    std::int32_t m_nTextOffset = 0;
    std::int32_t m_bHintMode = 0;
    std::int32_t m_bHintShown = 0;
    QString m_strDesc;
    QString m_strHint;

protected:
    // The width of the description column.
    int DescWidth() const;
    void ShowHint();
    void HideHint();
};

class CRGuiLRowInpUom : public CRGuiLRowInp {
public:
    explicit CRGuiLRowInpUom(std::unique_ptr<CRGui> value);

    void Paint(const RECT& clip) override;
    void SetSize(int width, int height) override;

    QString m_strUnit;
};

// The sizes selectable and tree rows share, made on the first layout of such a row.
struct RGuiRowMetrics {
    int box = 0;
    int inset = 0;
    int rowHeight = 0;
    int gap = 0;
    int boxTop = 0;
    int iconWidth = 0;
    int step = 0;
};

// The metrics for a row's font and root.
RGuiRowMetrics MakeRowMetrics(CRGui* row);

class CRGuiLRowSel : public CRGuiLRow {
public:
    enum : int { CmdSelect = 19 };

    CRGuiLRowSel(const QString& text, void* data, bool selected);

    void Paint(const RECT& clip) override;
    void SetSize(int width, int height) override;
    int OnNotify(int code, RGuiArg arg) override;
    bool OnChar(char32_t ch) override;
    bool OnKeyDown(int vk) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    void Invalidate() override;
    bool GetToolTipText(int x, int y, QString& text) override;
    void PaintFocus() override;

    virtual void SetSelected(bool selected);
    void ToggleSelection();
    // Inserts the row into the list after the last row whose text is not greater (byte-wise),
    // so equal texts keep their order of insertion.
    static CRGuiLRowSel* InsertSorted(std::unique_ptr<CRGuiLRowSel> row, CRGuiCont& list);
    void UpdateBox();
    const RGuiRowMetrics& Metrics() const;

    std::int32_t m_bLocked = 0;
    std::int32_t m_bSelected = 0;
    QString m_strText;
    QString m_strToolTip;
    void* m_pData;  // the thing the row stands for, owned by the creator

private:
    CRGuiBtnTrans* Box() const;
};

class CRGuiLRowTree;
using RGuiRowFactory = std::function<std::unique_ptr<CRGuiLRowTree>(CRTreeNode*, CRTreeItem*, int)>;

// Flags of AddTreeRows.
enum : int { TREE_ITEMS_FIRST = 1, TREE_ITEMS_SORTED = 2, TREE_NODES_SORTED = 4 };

class CRGuiLRowTree : public CRGuiLRow {
public:
    enum : int { CmdExpand = 22, CmdExpandAll = 100 };

    CRGuiLRowTree(CRTreeNode* node, CRTreeItem* item, int level);

    void Paint(const RECT& clip) override;
    void SetSize(int width, int height) override;
    int OnNotify(int code, RGuiArg arg) override;
    bool OnChar(char32_t ch) override;
    void Invalidate() override;
    bool GetToolTipText(int x, int y, QString& text) override;
    void PaintFocus() override;

    virtual COLORREF GetRowColor() const;
    virtual int GetTreeFlags() const { return 0; }
    virtual RGuiRowFactory GetRowFactory() const;
    // Draws the content of a leaf row: the item's name.
    virtual void PaintLeaf(const RECT& rect);

    void Expand();
    void SetExpanded(bool expanded);
    void ToggleExpand();
    void ExpandAll();
    QString GetRowText() const;
    bool IsBranch() const { return m_pNode != nullptr; }
    const RGuiRowMetrics& Metrics() const;

    std::int32_t m_nLevel;
    std::int32_t m_bExpanded = 0;
    CRTreeItem* m_pItem;  // not owned
    CRTreeNode* m_pNode;  // not owned

protected:
    CRGuiList* List() const;
    CRGuiBtnTrans* ExpandButton() const;
    // Lays the list out again and repaints it when the root is ready.
    void RelayoutList();
};

class CRGuiLRowTreeSel : public CRGuiLRowTree {
public:
    CRGuiLRowTreeSel(CRTreeNode* node, CRTreeItem* item, int level);

    void Paint(const RECT& clip) override;
    void SetSize(int width, int height) override;
    int OnNotify(int code, RGuiArg arg) override;
    bool Reload(int flags) override;
    RGuiRowFactory GetRowFactory() const override;

    void UpdateBox();

private:
    CRGuiBtnTrans* Box() const;
};

// Adds the rows of a node's children and then of its items to a list, from index on.
void AddTreeRows(CRGuiCont& list, CRTreeNode* node, int level, int index, const RGuiRowFactory& factory,
                 int flags);
