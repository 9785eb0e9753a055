// The "Item Assignment Toolbar": shows the worksheet item that new and selected measurements go
// to, picks it from a drop-down tree of the project's items, and switches "Auto-Assign". The
// current item and the assign mode live with the command manager; the bar reaches it through
// its site.
#pragma once

#include "platform/app/CmdTarget.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>
#include <memory>

class CSbvItemNode;
class CRToolBarItem;
class QCheckBox;
class QLabel;
class QSizeGrip;

// What the bar asks of the program.
struct RItemBarSite {
    // The frame's action of a command (the bar's buttons run through the frame's routing).
    std::function<QAction*(UINT id, const QString& text)> action;
    // The open project; empty for none.
    std::function<QString()> projId;
    // No blocking dialog of the frame is open.
    std::function<bool()> noBlockingDlg;
    std::function<QString()> curItemId;
    std::function<QString()> curItemText;
    // Makes the item (empty: none) the current one, naming no source pane.
    std::function<void(const QString& itemId)> setCurItem;
    std::function<bool()> isAutoAssign;
    std::function<void(bool on)> setAutoAssign;
    // Gives the focus back to the active drawing window.
    std::function<void()> focusDwg;
};

// The drop-down tree: "  (none)" and the project's items, items that take no measurements shown
// only when they have children. Its expanded items are kept per user and project, its size in
// "BarItem/TreeSz".
class CRItemTreeCtrl : public QTreeWidget {
public:
    enum : int { ImgAsnClosed = 2, ImgAsnOpen = 3, ImgNoAsnClosed = 6, ImgNoAsnOpen = 7 };

    CRItemTreeCtrl(CRToolBarItem& bar, QWidget* parent);
    ~CRItemTreeCtrl() override;

    // Fills for the project, expands the stored items and selects the current one.
    void Fill(const QString& projId, const QString& curItemId);
    void Clear();
    // The entry's item; null for "  (none)".
    const CSbvItemNode* ItemOf(const QTreeWidgetItem* entry) const;
    int ImageOf(const QTreeWidgetItem* entry) const;
    // Milliseconds since the tree was last hidden (a large number when never).
    qint64 SinceHidden() const;
    void HideTree();
    // The entry at the item's NodeID (empty: the root entry).
    QTreeWidgetItem* FindEntry(const QString& nodeId) const;
    const QString& GetProjId() const { return m_projId; }

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void AddChildren(QTreeWidgetItem* parent, const QString& nodeId, const QString& curItemId,
                     QTreeWidgetItem*& current);
    void SetImage(QTreeWidgetItem* entry, bool expanded);
    void SaveOpen();
    void Pick();

    CRToolBarItem& m_bar;
    QSizeGrip* m_grip = nullptr;
    QString m_projId;
    bool m_filling = false;
    bool m_inMsgBox = false;
    QElapsedTimer m_hidden;
};

class CRToolBarItem : public QToolBar, public RCmdTarget {
public:
    enum : UINT { CmdDisplay = 33155, CmdSelect = 33046, CmdAutoAssign = 33045, CmdRefresh = 33048, CmdAssignSel = 32824 };

    explicit CRToolBarItem(RItemBarSite site);
    ~CRToolBarItem() override;

    // Made on the frame with its buttons, the display and the hidden drop-down tree.
    bool Create(QWidget* frame, bool buttons24);
    // Another pane changed the current item: shown once the posted refresh runs.
    void SetItem(const CSbvItemNode* item);
    // From the drop-down tree: shown here and made the current item (null: none).
    void PickItem(const CSbvItemNode* item);
    void SetAutoAssignCheck(bool on);
    // The project changed: no text, no tree entries.
    void Clear();
    BOOL OnCmdMsg(UINT id, int code, RCmdUI* ui) override;

    QLabel* GetDisplay() const { return m_display; }
    QCheckBox* GetAutoAssign() const { return m_autoAssign; }
    CRItemTreeCtrl* GetTree() const { return m_tree; }
    const RItemBarSite& Site() const { return m_site; }
    // The bar's own controls follow their commands' state.
    void UpdateStates();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool CanUse() const;
    void ToggleTree();
    void ShowTree();
    void Refresh();

    RItemBarSite m_site;
    std::unique_ptr<CSbvItemNode> m_item;
    QLabel* m_display = nullptr;
    QCheckBox* m_autoAssign = nullptr;
    CRItemTreeCtrl* m_tree = nullptr;
};
