// The variable grid of the template editor: its record manager over copies of the template's
// variables, and the cells of the columns "Variable Name", "Variable Description", "Hide" and
// "Default/Formula" (whose value element follows the variable's type).
#pragma once

#include "guikit/GuiChkBox.h"
#include "guikit/GuiCombo.h"
#include "guikit/GuiCont.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiGRecMgr.h"
#include "model/extensions/SbvExtStd.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CRFmlaEditExtFmla;
class CRGuiGrid;

// Grey of read-only cells and of value cells without a variable.
constexpr COLORREF kExtReadOnlyGrey = RGB(224, 224, 224);

class CRGuiGRecMgrFmla : public CRGuiGRecMgrArr {
public:
    // What the properties button of a value cell opens: the variable's property dialog with the
    // template's ID and the names that may control hiding; true when the variable changed.
    using RPropsOpener = std::function<bool(const QString& stdId, CSbvExtStdItem& var, const QStringList& names)>;

    CRGuiGRecMgrFmla();
    ~CRGuiGRecMgrFmla() override;

    // Copies of the template's variables, and the kind's computed names.
    void Load(const CSbvExtStdFmla& std);
    void DeleteVars();
    // The variable of a visible row (top + row), null past the end.
    CSbvExtStdItem* GetVar(int row) const;
    CSbvExtStdItem* GetVarAt(int index) const;
    int IndexOf(const CSbvExtStdItem* var) const;
    // At the end when the index is negative; returns the index used.
    int InsertVar(std::unique_ptr<CSbvExtStdItem> var, int index);
    void MoveVar(int from, int to);
    void ScrollToShow(int index);
    // An empty entry, then the names of the variables before the variable.
    QStringList GetNamesBefore(const CSbvExtStdItem* var) const;
    CSbvExtItemList ItemList() const;
    const QStringList& Extra() const { return m_extra; }
    int GetVarCount() const { return int(m_vars.size()); }
    // The copies in grid order, taken out.
    std::vector<std::unique_ptr<CSbvExtStdItem>> TakeVars() { return std::move(m_vars); }

    // The name colours the formula edit sets and the Name cells paint with.
    void SetNameColour(const QString& name, COLORREF colour);
    // -1 for a name without a colour.
    long long NameColour(const QString& name) const;
    bool HasNameColours() const { return m_colours != 0; }
    void ClearNameColours();

    int GetRecordCount() override { return int(m_vars.size()); }
    void DeleteRecord(int row) override;

    RPropsOpener m_openProps;

private:
    std::vector<std::unique_ptr<CSbvExtStdItem>> m_vars;
    QStringList m_extra;
    int m_colours = 0;
};

// The record manager of the grid the element sits in, and its row's variable.
CRGuiGRecMgrFmla* FmlaRecMgrOf(const CRGui* element);
CSbvExtStdItem* FmlaVarOf(const CRGui* element, int* index = nullptr);

class CRGuiColEditFmlaName : public CRGuiEdit {
public:
    std::unique_ptr<CRGui> Clone() const override;
    bool CanClone() const override { return true; }
    void GetBackColor(const CRGui* element, COLORREF& color) const override;
    void Paint(const RECT& clip) override;
    bool StoreText(const QString& text, QString& message) override;
    int GetMaxLength() override { return 40; }
    bool LoadText(int flags) override;
    bool IsEditOnDemand() override;
};

class CRGuiColEditFmlaDesc : public CRGuiEdit {
public:
    std::unique_ptr<CRGui> Clone() const override;
    bool CanClone() const override { return true; }
    void GetBackColor(const CRGui* element, COLORREF& color) const override;
    bool StoreText(const QString& text, QString& message) override;
    int GetMaxLength() override { return 80; }
    bool LoadText(int flags) override;
    bool IsEditOnDemand() override;
};

class CRGuiColChkFmlaHide : public CRGuiChkBox {
public:
    CRGuiColChkFmlaHide();
    std::unique_ptr<CRGui> Clone() const override;
    bool CanClone() const override { return true; }
    void GetBackColor(const CRGui* element, COLORREF& color) const override;
    bool SetCheck(bool check) override;
    bool LoadCheck(int flags) override;
};

// The Default/Formula cell: the value element of the variable's type and its properties button.
class CRGuiColEditFmlaVal : public CRGuiCont {
public:
    enum : int { CmdProps = 258 };
    enum Held : int { HeldNone = -1 };

    CRGuiColEditFmlaVal(const QString& stdId, CRFmlaEditExtFmla* edit);
    std::unique_ptr<CRGui> Clone() const override;
    bool CanClone() const override { return true; }
    void GetBackColor(const CRGui* element, COLORREF& color) const override;
    int OnNotify(int code, RGuiArg arg) override;
    bool Reload(int flags) override;
    void SetSize(int width, int height) override;

    int GetHeld() const { return m_held; }

private:
    void Rebuild(int type);

    QString m_stdId;
    CRFmlaEditExtFmla* m_edit;  // not owned
    int m_held = HeldNone;
};

class CRGuiChkFmlaVal : public CRGuiChkBox {
public:
    bool SetCheck(bool check) override;
    bool LoadCheck(int flags) override;
};

class CRGuiEditExtValNum : public CRGuiEdit {
public:
    bool StoreText(const QString& text, QString& message) override;
    int GetMaxLength() override { return 20; }
    bool LoadText(int flags) override;
    bool IsEditOnDemand() override;
};

class CRGuiEditExtValTxt : public CRGuiEdit {
public:
    bool StoreText(const QString& text, QString& message) override;
    int GetMaxLength() override { return 40; }
    bool LoadText(int flags) override;
    bool IsEditOnDemand() override;
};

class CRGuiComboExtDflt : public CRGuiCombo {
public:
    int GetCount() const override { return int(m_items.size()); }
    QString GetItemText(int index) const override;
    QString GetItemValue(int index) const override;
    bool LoadValue(int flags) override;
    QString GetValueText() const override { return GetItemValue(m_nCurSel); }
    void StoreValue(const QString& value) override;
    bool SelectItem(int index, QString& message) override;

private:
    // Shown text and code.
    std::vector<std::pair<QString, QString>> m_items;
};

// The formula of a formula variable: painted, or edited in the formula edit laid over it while
// the cell has the focus.
class CRGuiEditExtValFmla : public CRGui {
public:
    explicit CRGuiEditExtValFmla(CRFmlaEditExtFmla* edit);
    ~CRGuiEditExtValFmla() override;

    void Paint(const RECT& clip) override;
    bool CanLeave() override;
    bool SetFocus(int x, int y) override;
    void OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    bool Reload(int flags) override;
    void SetSize(int width, int height) override;
    void SetOrigin(int x, int y) override;
    bool GetToolTipText(int x, int y, QString& text) override;
    // Attaches the edit again, so it shows the stored formula.
    void CommitValue();

    CRFmlaEditExtFmla* GetEdit() const { return m_edit; }

private:
    void PlaceEdit();

    CRFmlaEditExtFmla* m_edit;  // not owned
    int m_attached = 0;
};

// The grid over the record manager with its four columns.
void BuildFmlaGrid(CRGuiGrid& grid, std::unique_ptr<CRGuiGRecMgrFmla> records, const QString& stdId,
                   CRFmlaEditExtFmla* edit);
