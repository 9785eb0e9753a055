// The rows of the quantity worksheet: the project row and each item (CRGTNodeItem), and each
// measurement or annotation assigned to an item (CRGTNodeDox). A row answers the grid's cells
// for its texts, edits, icons, menu and drops; the window it lives in is seen through
// RItemTreeView.
#pragma once

#include "guikit/GuiGridTree.h"

#include <QString>

#include <memory>

class CSbvDox;
class CSbvDoxAsn;
class CSbvItemNode;
class CSbvProjDBMgr;

// Worksheet column kinds (the field ids of the grid tree's cells).
namespace RWksCol {
enum : int {
    BrkdnCode = 1, BdCd = 2, BdCdBoth = 3, BdCdDesc = 4, Description = 5, Drawing = 6, Extension = 7, IssAsn = 8,
    Layer = 9, Page = 10, Trace = 11, Type = 12, UomShort = 13, UomLong = 14, Value = 15,
};
}

// The window's codes the rows post (context menu, keys, drops).
namespace RWksCode {
enum : int {
    AddItem = 1030, DeleteItem = 1031, CloneItem = 1032, ItemProps = 1034, TraceEdit = 1105, FocusFmla = 1168,
    HideDoxs = 1169, OpenNext = 1179, OpenAll = 1180, CloseAll = 1181, HideNext = 1182, HideAll = 1183,
    ShowNext = 1184, ShowAll = 1185, OpenWithDoxs = 1186, PickReply = 3400, DropDoxs = 33024,
    SaveBranch = 33025, ImportTmplt = 33026, PasteItems = 33052, Rebuild = 33087, RedrawDox = 33088,
    ImportCs = 33244, SaveProjCs = 33245,
};
}

// What a row asks of the window that shows it.
class RItemTreeView {
public:
    virtual ~RItemTreeView();

    virtual const QString& GetProjId() const = 0;
    virtual bool UseSeparators() const = 0;
    virtual bool IsHideUnused() const = 0;
    virtual bool IsAudit() const = 0;
    // The item's assigned measurements are hidden.
    virtual bool IsDoxHidden(const QString& nodeId) const = 0;
    virtual bool IsPicking() const = 0;
    // The copy/drag type of quantity cells: 0 values, 1 item links, 2 bid-code links.
    virtual int GetDragType() const = 0;
    // The worksheet exchange's commands are there.
    virtual bool HasExchange() const = 0;
    // The deepest breakdown level an item may have (-1: none is defined, no limit).
    virtual int DeepestLevel() const = 0;
    // A drop of ';'-separated measurement IDs on the item row.
    virtual void DropDoxs(CRGridTreeNode* row, const QString& ids) = 0;
    virtual void ShowDox(const CSbvDoxAsn& asn) = 0;
    virtual void AfterItemEdit(const QString& nodeId, bool valueChanged, bool descChanged) = 0;
    virtual void AfterDoxEdit(const QString& doxId) = 0;
};

// The sample of the item's trace, when the item overrides its measurements' traces with a set
// one.
void DrawItemTraceSample(const CSbvItemNode& item, QPainter& painter, const RECT& rect);

// "1,234,567.89": a ',' before every group of three digits of the integer part.
QString AddThousands(const QString& number);

class CRGTNodeItem : public CRGridTreeNode {
public:
    // The project row.
    CRGTNodeItem(RItemTreeView& view, const QString& projId);
    CRGTNodeItem(RItemTreeView& view, std::unique_ptr<CSbvItemNode> item);
    ~CRGTNodeItem() override;

    bool IsProject() const { return !m_item; }
    CSbvItemNode* GetItem() const { return m_item.get(); }
    // The item's NodeID, the project ID for the project row.
    QString GetNodeId() const;
    // Re-reads the item; false when it is gone.
    bool Reread();
    void SetItem(std::unique_ptr<CSbvItemNode> item);

    bool CanDelete(QString& message) override;
    bool HasChildren() override;
    void BeginChildren() override;
    QString GetName() override;
    std::unique_ptr<CRGuiMenuItem> BuildContextMenu() override;
    // An item row drags the cell's text with the item's quantity record.
    bool StartDrag(CRGui* cell) override;
    bool GetDragText(int field, QString& text) override;
    bool GetCellText(int field, QString& text, int flags) override;
    void GetValueList(int field, QStringList& values) override;
    int GetMaxLength(int field) override;
    int OnCellStored(int field, int flags) override { return 1; }
    void GetCellValue(int field, QString& text, CRGui* cell) override;
    bool PutCellText(int field, const QString& text, int flags, QString& stored) override;
    void GetSortKey(QString& key) override;
    void DrawCellBitmap(QPainter& painter, const RECT& rect, int field) override;
    void DrawIcon(QPainter& painter, const RECT& rect) override;
    void GetDisplayText(QString& text) override;
    // The edit's copy command: the cell's text and the item's quantity record.
    bool OnCellNotify(int code, RGuiArg arg, CRGui* cell) override;
    bool OnCellKey(int vk, CRGui* cell, int field) override;
    int OnCellDrop(int event, CRGui* cell) override;
    bool OnCellDblClick(CRGui* cell) override;
    void LoadChildren(std::vector<std::unique_ptr<CRGridTreeNode>>& list, int filter) override;
    bool DeleteData() override { return false; }
    bool GetCellToolTip(int field, QString& text) override;

    // The hide-unused rule: a value, assignments or a used descendant.
    static bool IsUsed(CSbvProjDBMgr& db, const CSbvItemNode& item);

    int m_bHidden = 0;

private:
    bool Store(QString& error);

    RItemTreeView& m_view;
    QString m_projId;
    QString m_projText;
    std::unique_ptr<CSbvItemNode> m_item;
};

class CRGTNodeDox : public CRGridTreeNode {
public:
    CRGTNodeDox(RItemTreeView& view, std::unique_ptr<CSbvDoxAsn> asn);
    ~CRGTNodeDox() override;

    const CSbvDoxAsn& GetAsn() const { return *m_asn; }
    const QString& GetDoxId() const;
    CSbvDox* GetDox() const { return m_dox.get(); }
    // Reads the measurement again (gone: the row says it is missing).
    void Reread();

    bool CanDelete(QString& message) override { return true; }
    bool GetDragText(int field, QString& text) override;
    bool GetCellText(int field, QString& text, int flags) override;
    void GetValueList(int field, QStringList& values) override;
    int GetMaxLength(int field) override;
    int OnCellStored(int field, int flags) override { return 1; }
    void GetCellValue(int field, QString& text, CRGui* cell) override;
    bool PutCellText(int field, const QString& text, int flags, QString& stored) override;
    void GetSortKey(QString& key) override;
    void DrawCellBitmap(QPainter& painter, const RECT& rect, int field) override;
    void DrawIcon(QPainter& painter, const RECT& rect) override;
    void GetDisplayText(QString& text) override;
    // The edit's copy command: the cell's text and the measurement's quantity record.
    bool OnCellNotify(int code, RGuiArg arg, CRGui* cell) override;
    bool OnCellDblClick(CRGui* cell) override;
    bool DeleteData() override { return false; }
    bool GetCellToolTip(int field, QString& text) override;

private:
    // The unit group 0's value is shown in: the assignment's, else the slot's.
    int ShownUom() const;

    RItemTreeView& m_view;
    std::unique_ptr<CSbvDoxAsn> m_asn;
    std::unique_ptr<CSbvDox> m_dox;
    QString m_dwgText;
    QString m_pageText;
};
