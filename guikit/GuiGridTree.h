// The grid tree: a tree of nodes shown as the rows of a grid. A record manager keeps the flat
// list of shown nodes (each followed by its shown descendants); the cells ask the node of their
// row for texts, values, icons and keys.
#pragma once

#include "guikit/GuiCombo.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiGRecMgr.h"

#include <QStringList>

#include <memory>
#include <vector>

class CRGuiGRecMgrGTree;
class CRGuiMenuItem;
class QPainter;

class CRGridTreeNode {
public:
    CRGridTreeNode() = default;
    virtual ~CRGridTreeNode() = default;
    CRGridTreeNode(const CRGridTreeNode&) = delete;
    CRGridTreeNode& operator=(const CRGridTreeNode&) = delete;

    // False with the reason in message when the node may not be deleted.
    virtual bool CanDelete(QString& message) = 0;
    virtual bool HasChildren() { return m_bHasChildren != 0; }
    // Prepares a new loading of the children.
    virtual void BeginChildren() {}
    // Looked up in the record manager's name map for a highlight colour.
    virtual QString GetName() { return {}; }
    virtual std::unique_ptr<CRGuiMenuItem> BuildContextMenu();
    virtual bool StartDrag(CRGui* cell) { return false; }
    // The text a drag or a copy of the cell carries; false: the cell's shown text.
    virtual bool GetDragText(int field, QString& text) { return false; }
    // Nonzero when the node supplies the display text.
    virtual bool GetCellText(int field, QString& text, int flags) = 0;
    virtual void GetValueList(int field, QStringList& values) {}
    virtual int GetMaxLength(int field) = 0;
    virtual int OnCellStored(int field, int flags) = 0;
    // The value an editable cell shows and edits; the node may set the cell read-only.
    virtual void GetCellValue(int field, QString& text, CRGui* cell) = 0;
    // True when stored; stored is the text as kept (possibly reformatted).
    virtual bool PutCellText(int field, const QString& text, int flags, QString& stored) = 0;
    virtual bool IsExpanded() { return m_bExpanded != 0; }
    virtual void GetSortKey(QString& key) = 0;
    virtual void DrawCellBitmap(QPainter& painter, const RECT& rect, int field) = 0;
    virtual void Attach(CRGridTreeNode* parent, int index);
    virtual void DrawIcon(QPainter& painter, const RECT& rect) = 0;
    virtual void GetDisplayText(QString& text) = 0;
    virtual bool OnCellNotify(int code, RGuiArg arg, CRGui* cell) { return false; }
    virtual bool OnCellKey(int vk, CRGui* cell, int field) { return false; }
    virtual int OnCellDrop(int event, CRGui* cell) { return 0; }
    virtual bool OnCellDblClick(CRGui* cell) { return false; }
    virtual void AddChild(CRGridTreeNode* child, int index);
    // Creates the children and inserts each sorted into list.
    virtual void LoadChildren(std::vector<std::unique_ptr<CRGridTreeNode>>& list, int filter) {}
    virtual bool DeleteData() = 0;
    virtual bool GetCellToolTip(int field, QString& text) { return false; }

    // Moves later siblings with a greater sort key up one index and attaches the node after
    // the last sibling that is not greater; answers that index.
    int InsertSorted(std::vector<CRGridTreeNode*>& siblings, CRGridTreeNode* parent);

    std::int32_t m_nIndex = -1;
    std::int32_t m_nLevel = -1;
    std::int32_t m_nChildren = 0;
    std::int32_t m_bHasChildren = 0;
    std::int32_t m_bExpanded = 0;
    CRGridTreeNode* m_pParent = nullptr;  // not owned
};

class CRGuiGRecMgrGTree : public CRGuiGRecMgr {
public:
    ~CRGuiGRecMgrGTree() override;

    void ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save) override {}
    void Sort(CRGui* cell, bool ascending, bool addKey, int focusRow) override {}
    int GetRecordCount() override { return int(m_nodes.size()); }
    int GetTopIndex() override { return m_nTopIndex; }
    void SetTopIndex(int index) override { m_nTopIndex = index; }
    void SetVisibleRows(int rows) override;
    void DeleteRecord(int row) override {}
    void FitTop(int rows);

    void AppendNode(std::unique_ptr<CRGridTreeNode> node);
    // Throws std::invalid_argument outside the shown list.
    CRGridTreeNode* GetNode(int i) const;
    CRGridTreeNode* GetRowNode(int row) const { return GetNode(row + m_nTopIndex); }
    int FindNode(const CRGridTreeNode* node) const;
    int FindParentIndex(int i) const;
    void RemoveDescendants(int i);
    void InsertNodes(int i, std::vector<std::unique_ptr<CRGridTreeNode>> nodes);
    int InsertChildSorted(int i, std::unique_ptr<CRGridTreeNode> node);
    void RemoveNode(int i);
    void ClearNodes();
    // The field id of a cell name; 0 for a name not in the table.
    static int GetFieldId(const QString& name);

    std::int32_t m_nTopIndex = 0;
    std::int32_t m_nVisRows = 0;

private:
    void CheckIndex(int i) const;

    std::vector<std::unique_ptr<CRGridTreeNode>> m_nodes;
};

// The quantity group (0 to 3) of a field id, -1 for others; value says whether it is the
// group's value field.
int QtyFieldGroup(int field, bool* value);

// What the tree cells share: their field name and the node of their row.
class RGTreeCell {
public:
    CRGridTreeNode* ResolveNode(CRGui* cell);
    // A drag over the cell or a drop on it goes to the node of its row.
    bool DropOnNode(CRGui* cell, int action);
    // For a drag or a copy (flags 1): the node's drag text of the cell, when it gives one.
    bool NodeDragText(int flags, QString& text) const;
    // The node of the cell's row drags it its own way; false leaves the drag to the cell.
    bool StartNodeDrag(CRGui* cell);

    QString m_strName;
    std::int32_t m_nField = -1;  // looked up once, when first needed
    CRGridTreeNode* m_pNode = nullptr;
};

// The tree column: lines, expand box, icon and the node's text.
class CRGuiNodeCol : public CRGui, public RGTreeCell {
public:
    enum : int { LineNone = 0, LineTee = 2, LineElbow = 3, LinePass = 4 };
    enum : int { LineLevels = 16 };

    CRGuiNodeCol();

    bool CanClone() const override { return true; }
    std::unique_ptr<CRGui> Clone() const override;
    QString GetText(int flags) const override { return m_strText; }
    void Paint(const RECT& clip) override;
    int OnNotify(int code, RGuiArg arg) override;
    bool OnDrop(int action, int x, int y) override;
    void OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath) override;
    bool OnKeyDown(int vk) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    bool Reload(int flags) override;
    bool ReadProp(CRStrmIn& in) override;
    void SetSize(int width, int height) override;

    bool RefreshFromNode(CRGridTreeNode* node);
    // Line codes of the node's level and its ancestors' levels; true when they changed.
    bool ComputeLines(CRGridTreeNode* node);
    RECT GetExpandBoxRect() const;
    void RequestToggle();

    std::int32_t m_nLevel = -1;
    std::int32_t m_nExpand = 0;  // 0 no children, 1 collapsed, 2 expanded
    std::int32_t m_lines[LineLevels] = {};
    std::int32_t m_bLoaded = 0;
    QString m_strText;
};

// A text cell whose value belongs to the node of its row.
class CRGuiEditGTree : public CRGuiEdit, public RGTreeCell {
public:
    CRGuiEditGTree();

    bool CanClone() const override { return true; }
    std::unique_ptr<CRGui> Clone() const override;
    void GetBackColor(const CRGui* element, COLORREF& color) const override;
    QString GetText(int flags) const override;
    int StartDragText() override;
    int OnNotify(int code, RGuiArg arg) override;
    bool OnDrop(int action, int x, int y) override;
    bool OnKeyDown(int vk) override;
    bool ReadProp(CRStrmIn& in) override;
    bool GetToolTipText(int x, int y, QString& text) override;
    bool StoreText(const QString& text, QString& message) override;
    int GetMaxLength() override;
    QString GetDisplayText() const override;
    bool IsEditOnDemand() override;
    bool LoadText(int flags) override;

    std::int32_t m_bNotifyStored = 1;
    std::int32_t m_bHighlight = 0;
};

// A choice cell whose choices and value belong to the node of its row.
class CRGuiComboGTree : public CRGuiCombo, public RGTreeCell {
public:
    bool CanClone() const override { return true; }
    std::unique_ptr<CRGui> Clone() const override;
    int OnNotify(int code, RGuiArg arg) override;
    bool OnDrop(int action, int x, int y) override;
    bool ReadProp(CRStrmIn& in) override;
    bool SelectItem(int index, QString& message) override;
    int GetCount() const override { return int(m_values.size()); }
    QString GetItemText(int index) const override;
    bool LoadValue(int flags) override;
    QString GetValueText() const override { return m_strValue; }
    void StoreValue(const QString& value) override {}
    int FindValue(const QString& text) const;

    QStringList m_values;
    QString m_strValue;
};

// A cell the node draws a bitmap into.
class CRGuiBitmapCol : public CRGui, public RGTreeCell {
public:
    CRGuiBitmapCol();

    bool CanClone() const override { return true; }
    std::unique_ptr<CRGui> Clone() const override;
    QString GetText(int flags) const override;
    void Paint(const RECT& clip) override;
    int OnNotify(int code, RGuiArg arg) override;
    bool OnDrop(int action, int x, int y) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    bool Reload(int flags) override;
    bool ReadProp(CRStrmIn& in) override;
    void SetSize(int width, int height) override;
};
