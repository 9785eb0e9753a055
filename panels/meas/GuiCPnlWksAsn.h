// The worksheet assignment panel: the project's worksheet items that take measurements, as a
// pruned tree whose pick makes the current item, with the one-time and automatic assignment.
#pragma once

#include "panels/bar/GuiCPnl.h"

#include <QStringList>

#include <memory>

class CRGuiList;
class CSbvItemTree;

class CRGuiLRowWksAsn : public CRGuiCont {
public:
    enum : int { CmdExpand = 22, CmdExpandAll = 100 };

    CRGuiLRowWksAsn(CSbvItemTree* node, int level);

    void Paint(const RECT& clip) override;
    void SetSize(int width, int height) override;
    int OnNotify(int code, RGuiArg arg) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    bool OnKeyDown(int vk) override;
    bool OnChar(char32_t ch) override;
    bool GetToolTipText(int x, int y, QString& text) override;

    bool HasChildren() const;
    // Inserts the rows of the children after this one, or removes the deeper rows after it.
    void SetExpanded(bool on);
    void ToggleExpand();
    // Expands every collapsed row with children down this row's branch.
    void ExpandAll();
    // Makes the item the current one; with start (and "CtrlPnl/TrNewMeas" on) also switches
    // automatic assignment on and starts a new measurement.
    void PickItem(bool start);

    std::int32_t m_nLevel;
    std::int32_t m_bExpanded = 0;
    CSbvItemTree* m_pNode;  // owned by the panel's tree
};

class CRGuiCPnlWksAsn : public CRGuiCPnl {
public:
    enum : int { BtnOneTime = 113, BtnAuto = 114 };

    explicit CRGuiCPnlWksAsn(CRCPnlSet& set);
    ~CRGuiCPnlWksAsn() override;

    QString GetTitle() const override;
    void Paint(const RECT& clip) override;
    bool Reload(int flags) override;
    void SetSize(int width, int height) override;
    void IdleUpdate(int count) override;
    bool OnButton(int id, int row, bool shift) override;

    void SetAuto(bool on);
    bool IsAuto() const { return m_bAuto != 0; }
    // Opens the item's branch and scrolls to its row.
    void RevealItem(const QString& itemId);
    // The expanded rows' items go to "CPnlItemOpen" of the loaded project.
    void SaveOpenItems();
    void RestoreOpenItems();
    CRGuiList* GetList() const { return m_pList; }

private:
    std::int32_t m_bAuto = 0;
    std::int32_t m_bCanAssign = 0;
    QString m_strProjID;
    std::unique_ptr<CSbvItemTree> m_pTree;
    CRGuiList* m_pList;  // owned by the panel
};

// The rows of a node's children that are shown: those that take measurements or have children.
void AddWksAsnRows(CRGuiCont& list, CSbvItemTree& node, int level, int index);
