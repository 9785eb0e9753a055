// The value elements of the extension dialogs: those that edit one instance's variables (each
// stored value recalculates the instance and tells the dialog), those that edit the shared
// record of several measurements ("<various>" until the user sets a value), and those that edit
// the project default texts.
#pragma once

#include "guikit/GuiChkBox.h"
#include "guikit/GuiCombo.h"
#include "guikit/GuiEdit.h"

#include <QString>

#include <memory>

struct CRComboRow;
class CRLkupLst;
class CRVar;
class CSbvExtInst;
class CSbvExtStdItem;
class CSbvExtStdItemCmb;
struct CSbvExtVarData;
struct RExtNum;

// What the dialog hears after a value went into the instance: it rebuilds its rows.
constexpr int kNotifyExtInstChanged = 36002;

// --- one instance ---

class CRGuiChkExtInstFmla : public CRGuiChkBox {
public:
    CRGuiChkExtInstFmla(const QString& name, CSbvExtInst* inst);
    bool SetCheck(bool check) override;
    bool LoadCheck(int flags) override;
    void SetSize(int width, int height) override;

protected:
    virtual bool ReadCheck() const;
    virtual void WriteCheck(bool check);

    QString m_strName;
    CSbvExtInst* m_pInst;  // not owned
};

// The rows of a drop-down list variable: the row's value as the item's code, its description
// as the shown text.
class RExtRowsCombo : public CRGuiCombo {
public:
    explicit RExtRowsCombo(const CSbvExtStdItemCmb& var);
    ~RExtRowsCombo() override;

    int GetCount() const override;
    QString GetItemText(int index) const override;
    QString GetItemValue(int index) const override;
    QString GetValueText() const override { return GetItemValue(m_nCurSel); }
    // Refills the list and selects the row whose description is the model's text.
    bool LoadValue(int flags) override;
    bool SelectItem(int index, QString& message) override;
    void StoreValue(const QString& value) override;

protected:
    virtual QString ModelText() const = 0;
    virtual void StoreRow(const CRComboRow& row) = 0;

    const CSbvExtStdItemCmb& m_var;
    std::unique_ptr<CRLkupLst> m_pLookup;
};

class CRGuiComboExtInstFmla : public RExtRowsCombo {
public:
    CRGuiComboExtInstFmla(const CSbvExtStdItemCmb& var, CSbvExtInst* inst);

protected:
    QString ModelText() const override;
    void StoreRow(const CRComboRow& row) override;

    CSbvExtInst* m_pInst;  // not owned
};

// A number edit whose background warns while its value is invalid; the number check decides
// what it stores.
class RExtNumEdit : public CRGuiEdit {
public:
    explicit RExtNumEdit(const CSbvExtStdItem& var);
    void GetBackColor(const CRGui* element, COLORREF& color) const override;
    int GetMaxLength() override { return 20; }

    bool IsValid() const { return m_bValid != 0; }

protected:
    // A valid number goes to StoreNum formatted; a refusal gives its message.
    bool CheckAndStore(const QString& text, QString& message);
    virtual void StoreNum(const RExtNum& num) = 0;
    // The text shown, its validity by the number check; whether it changed.
    bool TakeNumText(const QString& text);

    const CSbvExtStdItem& m_var;
    std::int32_t m_bValid = 1;
};

// The number of one instance; read-only for a formula variable.
class CRGuiEditExtInstFmla : public RExtNumEdit {
public:
    CRGuiEditExtInstFmla(const CSbvExtStdItem& var, CSbvExtInst* inst);
    bool GetToolTipText(int x, int y, QString& text) override;
    bool StoreText(const QString& text, QString& message) override;
    bool LoadText(int flags) override;

protected:
    virtual QString ModelText() const;
    virtual bool HasModelValue() const;
    void StoreNum(const RExtNum& num) override;

    CSbvExtInst* m_pInst;  // not owned
};

class CRGuiEditExtInstFmlaTxt : public CRGuiEdit {
public:
    CRGuiEditExtInstFmlaTxt(const CSbvExtStdItem& var, CSbvExtInst* inst);
    bool StoreText(const QString& text, QString& message) override;
    int GetMaxLength() override { return 40; }
    bool LoadText(int flags) override;

protected:
    virtual QString ModelText() const;
    virtual void StoreTrimmed(const QString& text);

    QString m_strName;
    CSbvExtInst* m_pInst;  // not owned
};

// A text shown as it stands, never edited.
class CRGuiEditExtInstRO : public CRGuiEdit {
public:
    explicit CRGuiEditExtInstRO(const QString& text);
    bool StoreText(const QString&, QString&) override { return false; }
    int GetMaxLength() override { return 20; }
    bool LoadText(int) override;
};

// A painted text (a "<cleared>" value), not a field.
class CRGuiROnlyExtInstFmla : public CRGui {
public:
    explicit CRGuiROnlyExtInstFmla(const QString& text);
    QString GetText(int) const override { return m_strText; }
    void Paint(const RECT& clip) override;
    void SetSize(int width, int height) override;

    QString m_strText;
};

// The element of the variable's type over the instance.
std::unique_ptr<CRGui> MakeExtInstElement(const CSbvExtStdItem& var, CSbvExtInst& inst);

// --- several measurements: the record of one variable ---

class CRGuiChkExtVarData : public CRGuiChkExtInstFmla {
public:
    CRGuiChkExtVarData(const QString& name, CSbvExtVarData& data);
    bool SetCheck(bool check) override;

protected:
    bool ReadCheck() const override;
    void WriteCheck(bool check) override;

    CSbvExtVarData& m_data;
};

class CRGuiComboExtVarData : public CRGuiComboExtInstFmla {
public:
    CRGuiComboExtVarData(const CSbvExtStdItemCmb& var, CSbvExtVarData& data);
    bool LoadValue(int flags) override;

protected:
    QString ModelText() const override;
    void StoreRow(const CRComboRow& row) override;

    CSbvExtVarData& m_data;
};

class CRGuiEditExtVarData : public CRGuiEditExtInstFmla {
public:
    CRGuiEditExtVarData(const CSbvExtStdItem& var, CSbvExtVarData& data);
    bool StoreText(const QString& text, QString& message) override;
    bool LoadText(int flags) override;
    bool IsEditOnDemand() override { return m_bMulti != 0; }

protected:
    QString ModelText() const override;
    bool HasModelValue() const override;
    void StoreNum(const RExtNum& num) override;

    CSbvExtVarData& m_data;
};

class CRGuiEditExtVarDataTxt : public CRGuiEditExtInstFmlaTxt {
public:
    CRGuiEditExtVarDataTxt(const CSbvExtStdItem& var, CSbvExtVarData& data);
    bool LoadText(int flags) override;
    bool IsEditOnDemand() override { return m_bMulti != 0; }

protected:
    QString ModelText() const override;
    void StoreTrimmed(const QString& text) override;

    CSbvExtVarData& m_data;
};

// The element of the variable's type over the record.
std::unique_ptr<CRGui> MakeExtVarDataElement(const CSbvExtStdItem& var, CSbvExtVarData& data);

// --- project defaults: a text owned by the dialog ---

class CRGuiChkExtProjDflt : public CRGuiChkBox {
public:
    explicit CRGuiChkExtProjDflt(QString& text);
    bool SetCheck(bool check) override;
    bool LoadCheck(int flags) override;
    void SetSize(int width, int height) override;

private:
    QString& m_text;
};

class CRGuiComboExtProjDflt : public RExtRowsCombo {
public:
    CRGuiComboExtProjDflt(const CSbvExtStdItemCmb& var, QString& text);
    // The shown text of the choice.
    QString GetValueText() const override { return GetItemText(m_nCurSel); }

protected:
    QString ModelText() const override { return m_text; }
    void StoreRow(const CRComboRow& row) override;

private:
    QString& m_text;
};

class CRGuiEditExtProjDflt : public RExtNumEdit {
public:
    CRGuiEditExtProjDflt(const CSbvExtStdItem& var, QString& text);
    bool GetToolTipText(int x, int y, QString& text) override;
    bool StoreText(const QString& text, QString& message) override;
    bool LoadText(int flags) override;

protected:
    void StoreNum(const RExtNum& num) override;

private:
    QString& m_text;
};

class CRGuiEditExtProjDfltTxt : public CRGuiEdit {
public:
    CRGuiEditExtProjDfltTxt(const CSbvExtStdItem& var, QString& text);
    bool GetToolTipText(int x, int y, QString& text) override;
    bool StoreText(const QString& text, QString& message) override;
    int GetMaxLength() override { return 40; }
    bool LoadText(int flags) override;

private:
    const CSbvExtStdItem& m_var;
    QString& m_text;
};

// The element of the variable's type over the text; none for a formula variable.
std::unique_ptr<CRGui> MakeExtProjDfltElement(const CSbvExtStdItem& var, QString& text);

// The unit shown beside a variable: its own text, else the unit table's abbreviation.
QString ExtUnitText(int uom, const QString& uomText);
