// The value edits of the quantity list: a number edit checked by its extension variable, a text
// edit, a check box and a drop-down list, each handing the value to the drawing window for the
// current measurement.
#pragma once

#include "guikit/GuiChkBox.h"
#include "guikit/GuiCombo.h"
#include "guikit/GuiEdit.h"

#include <QString>

#include <memory>

class CSbvDoxTko;
class CSbvQckTkoMgr;
struct CSbvExtStdItem;

// A number variable of an extension template: how a typed value is checked and shown.
class RExtNumVar {
public:
    virtual ~RExtNumVar();
    virtual QString GetName() const = 0;
    // False with the reason in message when the variable refuses the text.
    virtual bool CheckValue(const QString& text, QString* message) const = 0;
    virtual QString FormatValue(double value) const = 0;
    // 0 typed only, 1 to 3 also measured on the drawing.
    virtual int GetMeasMode() const { return 0; }
};

// A formula template's number item: a locale-independent decimal number with at most the
// item's decimals, shown with its decimals.
class CRExtItemNumVar : public RExtNumVar {
public:
    explicit CRExtItemNumVar(const CSbvExtStdItem& item);

    QString GetName() const override { return m_strName; }
    bool CheckValue(const QString& text, QString* message) const override;
    QString FormatValue(double value) const override;
    int GetMeasMode() const override { return m_nMeasMode; }

private:
    QString m_strName;
    int m_nDecimals;
    int m_nMeasMode;
};

// A decimal number as typed ("12", "-0.5", ".25"); none for anything else.
bool ParseTypedNumber(const QString& text, double& value);

// The value of an extension variable of the current measurement as the host's editor reads it.
QString ReadExtVarText(const CSbvDoxTko* tko, const QString& name);

class CRGuiEditCPnlNum : public CRGuiEdit {
public:
    CRGuiEditCPnlNum(std::unique_ptr<RExtNumVar> var, const CSbvDoxTko* tko);
    ~CRGuiEditCPnlNum() override;

    bool LoadText(int flags) override;
    bool StoreText(const QString& text, QString& message) override;
    int GetMaxLength() override { return 0; }
    QString GetDisplayText() const override;
    void GetBackColor(const CRGui* element, COLORREF& color) const override;
    // The context menu starts a quick takeoff; its codes (37 cancelled, 38 done, 39 the value
    // changed) come back here.
    int OnNotify(int code, RGuiArg arg) override;

    // Ids of the context menu: 100 plus the quick takeoff's kind.
    enum : int { CmdQckTkoPick = 100, CmdQckTkoArea = 101, CmdQckTkoCount = 102, CmdQckTkoLength = 103,
                 CmdQckTkoPerimeter = 104 };
    // A quick takeoff of the kind replaces a running one.
    void StartQuickTakeoff(int kind);
    CSbvQckTkoMgr* GetQuickTakeoff() const { return m_pQckTko.get(); }
    bool IsQuickValid() const { return m_bQuickValid != 0; }

    const RExtNumVar& GetVar() const { return *m_pVar; }
    bool IsValueValid() const { return m_bValid != 0; }
    // Whether the last store ended with Tab or Shift+Tab (the focus stays in the list).
    bool EndedByTab() const { return m_bTabbed != 0; }

private:
    void EndQuickTakeoff();

    std::unique_ptr<RExtNumVar> m_pVar;
    const CSbvDoxTko* m_pTko;  // not owned
    std::int32_t m_bValid = 0;
    std::int32_t m_bTabbed = 0;
    // While a quick takeoff runs: it, its text and whether the variable accepts that.
    std::unique_ptr<CSbvQckTkoMgr> m_pQckTko;
    QString m_strQuick;
    std::int32_t m_bQuickValid = 0;
};

class CRGuiEditCPnlTxt : public CRGuiEdit {
public:
    CRGuiEditCPnlTxt(const QString& name, const CSbvDoxTko* tko);

    bool LoadText(int flags) override;
    bool StoreText(const QString& text, QString& message) override;
    int GetMaxLength() override { return 0; }

    bool EndedByTab() const { return m_bTabbed != 0; }

private:
    QString m_strName;
    const CSbvDoxTko* m_pTko;  // not owned
    std::int32_t m_bTabbed = 0;
};

// A check-box variable of the current measurement's extension: checked while its value is not 0.
class CRGuiChkCPnl : public CRGuiChkBox {
public:
    CRGuiChkCPnl(const QString& name, const CSbvDoxTko* tko);

    // A changed state goes to the drawing window as the number 1 or 0.
    bool SetCheck(bool check) override;
    bool LoadCheck(int flags) override;

private:
    QString m_strName;
    const CSbvDoxTko* m_pTko;  // not owned
};

// A drop-down list variable of the current measurement's extension: its rows as the choices
// (description shown, value stored), the row whose value the measurement holds selected.
class CRGuiComboCPnlExt : public CRGuiComboDSrc {
public:
    CRGuiComboCPnlExt(const QString& name, const CSbvDoxTko* tko);
    ~CRGuiComboCPnlExt() override;

    // Refills the rows from the template's variable, which may have changed since the last load.
    bool LoadValue(int flags) override;
    // The row's value and description go to the drawing window.
    bool SelectItem(int index, QString& message) override;
    void OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath) override;
    // No selection shows as undetermined.
    void GetBackColor(const CRGui* element, COLORREF& color) const override;

    // The widest description in the element's font; 0 before the combo joins a root.
    int GetMaxItemWidth();
    int GetSelection() const { return m_nSel; }

private:
    QString m_strName;
    const CSbvDoxTko* m_pTko;  // not owned
    std::int32_t m_nSel = -1;
};
