// The value elements of the extension dialogs over an instance, a shared record and a text.
#include "extensions/values/ExtValElems.h"

#include "data/LkupLst.h"
#include "extensions/std/ExtNumCheck.h"
#include "foundation/Units.h"
#include "foundation/Var.h"
#include "guikit/GuiRoot.h"
#include "model/extensions/ExtValNouns.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtStd.h"

namespace {

// Check boxes and painted texts laid out without a height take the root's line height.
void SizeLine(CRGui& element, int width, int height)
{
    element.m_cx = width;
    // An element not yet attached to a root has no line height to ask for and takes 20.
    element.m_cy = height > 0 ? height : element.GetRoot() ? element.GetRoot()->GetLineHeight() : 20;
}

bool TakeCheck(std::int32_t& held, bool check)
{
    const std::int32_t now = check ? 1 : 0;
    const bool changed = now != held;
    held = now;
    return changed;
}

QString InstText(const CSbvExtInst* inst, const QString& name)
{
    QString text;
    CRVar value;
    // When the lookup fails, the text it may have filled in is discarded and the caller sees an
    // empty one.
    if (!inst || !inst->GetVarText(name, text, value))
        return {};
    return text;
}

// The instance took a value: its formulas follow, and the dialog rebuilds its rows.
void AfterStore(CSbvExtInst& inst, CRGui& element)
{
    // Recalculation comes before the notification, so that rows rebuilt in answer to it read the
    // new formula results.
    inst.Recalc();
    if (CRGuiRoot* root = element.GetRoot())
        root->PostNotify(kNotifyExtInstChanged, 0);
}

bool TakeText(QString& held, const QString& text)
{
    if (held == text)
        return false;
    held = text;
    return true;
}

// The list text of a variable as a tip; none when it is empty.
bool ListTextTip(const CSbvExtStdItem& var, QString& text)
{
    text = var.GetListText();
    return !text.isEmpty();
}

// Both the record's Various and the element's m_bMulti must be cleared: the combo and edit
// elements copy Various back into m_bMulti on load, so a flag left in the record would bring the
// mixed state back. Value is not touched here; each caller sets it in the kind its variable needs.
void MarkStored(CSbvExtVarData& data, CRGui& element, const QString& text)
{
    data.Changed = 1;
    data.Various = 0;
    data.Text = text;
    element.m_bMulti = 0;
}

}  // namespace

// --- one instance ---

CRGuiChkExtInstFmla::CRGuiChkExtInstFmla(const QString& name, CSbvExtInst* inst) : m_strName(name), m_pInst(inst)
{
    m_bAlwaysActive = 1;
}

bool CRGuiChkExtInstFmla::ReadCheck() const
{
    QString text;
    CRVar value;
    // No instance, a failed lookup and a zero value all read as unchecked.
    return m_pInst && m_pInst->GetVarText(m_strName, text, value) && !value.IsZero();
}

void CRGuiChkExtInstFmla::WriteCheck(bool check)
{
    if (!m_pInst)
        return;
    CRVar value;
    value.SetBool(check ? 1 : 0);
    m_pInst->SetVar(m_strName, YesNoText(check), value);
    AfterStore(*m_pInst, *this);
}

bool CRGuiChkExtInstFmla::SetCheck(bool check)
{
    // Setting the state already shown is accepted without a store, so it causes no recalculation
    // and no rebuild of the rows. A variable without a value thus stays without one when its
    // unchecked box is set to unchecked.
    if (check == (m_bCheck != 0))
        return true;
    m_bCheck = check ? 1 : 0;
    WriteCheck(check);
    return true;
}

// The virtual ReadCheck lets this load serve the shared record as well as the instance.
bool CRGuiChkExtInstFmla::LoadCheck(int) { return TakeCheck(m_bCheck, ReadCheck()); }

void CRGuiChkExtInstFmla::SetSize(int width, int height) { SizeLine(*this, width, height); }

// The variable is held by reference and must outlive the element. The lookup list starts empty and
// is filled only by LoadValue, so the count is 0 until then.
RExtRowsCombo::RExtRowsCombo(const CSbvExtStdItemCmb& var) : m_var(var), m_pLookup(std::make_unique<CRLkupLst>()) {}

RExtRowsCombo::~RExtRowsCombo() = default;

int RExtRowsCombo::GetCount() const { return m_pLookup->GetCount(); }

QString RExtRowsCombo::GetItemText(int index) const
{
    // The index is -1 while nothing is selected, which gives an empty text.
    const CRLkupItem* item = index >= 0 ? m_pLookup->GetItem(index) : nullptr;
    return item ? item->desc : QString();
}

QString RExtRowsCombo::GetItemValue(int index) const
{
    const CRLkupItem* item = index >= 0 ? m_pLookup->GetItem(index) : nullptr;
    return item ? item->abbrv : QString();
}

bool RExtRowsCombo::LoadValue(int)
{
    const int before = m_nCurSel;
    const int readOnly = m_bReadOnly;
    m_pLookup->Clear();
    const QString text = ModelText();
    int sel = -1;
    for (size_t i = 0; i < m_var.Rows.size(); ++i) {
        const CRComboRow& row = m_var.Rows[i];
        // Items are added in the order of Rows, because the selection index is used for both
        // lists.
        m_pLookup->AddItem(row.Val, &row.Desc);
        // The first of several equal descriptions wins: rows "A", "B", "B" with the text "B"
        // select index 1. A text found in no row leaves -1, so nothing is selected.
        if (sel < 0 && row.Desc == text)
            sel = int(i);
    }
    m_nCurSel = sel;
    m_nFocusSel = sel;
    return sel != before || m_bReadOnly != readOnly;
}

bool RExtRowsCombo::SelectItem(int index, QString&)
{
    if (index < 0 || index >= int(m_var.Rows.size()))
        return false;
    m_nCurSel = index;
    // The row is stored by its index rather than its code, which keeps rows with equal codes
    // apart.
    StoreRow(m_var.Rows[size_t(index)]);
    return true;
}

void RExtRowsCombo::StoreValue(const QString& value)
{
    // Codes need not be unique: the current choice wins when its code matches.
    if (m_nCurSel >= 0 && GetItemValue(m_nCurSel) == value) {
        // With the codes 1, 1, 2 and index 1 selected, the value "1" stores row 1; a search by
        // code could not tell it from row 0.
        StoreRow(m_var.Rows[size_t(m_nCurSel)]);
        return;
    }
    int index = -1;
    // A code that matches no row stores nothing and leaves the model as it was.
    if (m_pLookup->FindItem(value, &index) && index >= 0 && index < int(m_var.Rows.size()))
        StoreRow(m_var.Rows[size_t(index)]);
}

CRGuiComboExtInstFmla::CRGuiComboExtInstFmla(const CSbvExtStdItemCmb& var, CSbvExtInst* inst)
    : RExtRowsCombo(var), m_pInst(inst)
{
}

QString CRGuiComboExtInstFmla::ModelText() const { return InstText(m_pInst, m_var.Name); }

void CRGuiComboExtInstFmla::StoreRow(const CRComboRow& row)
{
    if (!m_pInst)
        return;
    CRVar value;
    value.SetStr(row.Val);
    // The description goes in as the text and the code as the value. LoadValue finds the selection
    // by description, so storing the code as text would lose the choice at the next load.
    m_pInst->SetVar(m_var.Name, row.Desc, value);
    AfterStore(*m_pInst, *this);
}

RExtNumEdit::RExtNumEdit(const CSbvExtStdItem& var) : m_var(var) { m_nJustify = JUSTIFY_RIGHT; }

void RExtNumEdit::GetBackColor(const CRGui* element, COLORREF& color) const
{
    CRGuiEdit::GetBackColor(element, color);
    // The base class sets the normal colour first, so the warning colour has to be applied after
    // it.
    if (!m_bValid && m_pRoot)
        color = m_pRoot->m_colors[CRGuiRoot::ClrWarning];
}

// Only a valid number changes m_strText and the model. A refused one leaves both at their former
// content, sets the warning state and asks for a repaint to show it. On success the text kept is
// the formatted one from the check, which may differ from what was typed.
bool RExtNumEdit::CheckAndStore(const QString& text, QString& message)
{
    const RExtNum num = CheckNum(text, m_var);
    m_bValid = num.Valid ? 1 : 0;
    if (!num.Valid) {
        message = num.Message;
        Invalidate();
        return false;
    }
    m_strText = num.Text;
    StoreNum(num);
    return true;
}

bool RExtNumEdit::TakeNumText(const QString& text)
{
    const bool changed = TakeText(m_strText, text);
    // Validity is worked out even when the text is the same, since m_bValid may still hold the
    // result of a refused entry.
    m_bValid = CheckNum(m_strText, m_var).Valid ? 1 : 0;
    return changed;
}

CRGuiEditExtInstFmla::CRGuiEditExtInstFmla(const CSbvExtStdItem& var, CSbvExtInst* inst) : RExtNumEdit(var), m_pInst(inst)
{
    // A formula's result comes from recalculation, so typing over it is ruled out here and again
    // in StoreText.
    m_bReadOnly = var.Type == CSbvExtStdItem::Formula ? 1 : 0;
}

QString CRGuiEditExtInstFmla::ModelText() const { return InstText(m_pInst, m_var.Name); }

bool CRGuiEditExtInstFmla::HasModelValue() const
{
    QString text;
    CRVar value;
    return m_pInst && m_pInst->GetVarText(m_var.Name, text, value);
}

void CRGuiEditExtInstFmla::StoreNum(const RExtNum& num)
{
    if (!m_pInst)
        return;
    m_pInst->SetVarNum(m_var.Name, num.Text, num.Value);
    AfterStore(*m_pInst, *this);
}

bool CRGuiEditExtInstFmla::GetToolTipText(int, int, QString& text)
{
    // Only formula variables have a tip here, and it shows the formula behind the displayed
    // result.
    const auto* fmla = dynamic_cast<const CSbvExtStdItemFmla*>(&m_var);
    if (!fmla)
        return false;
    text = fmla->Fmla;
    return true;
}

bool CRGuiEditExtInstFmla::StoreText(const QString& text, QString& message)
{
    // An unchanged text passes without a check, so an invalid number loaded from the model is
    // accepted as it stands and keeps its warning colour.
    if (m_var.Type == CSbvExtStdItem::Formula || text == m_strText)
        return true;
    return CheckAndStore(text, message);
}

bool CRGuiEditExtInstFmla::LoadText(int)
{
    if (m_var.Type != CSbvExtStdItem::Formula)
        return TakeNumText(ModelText());
    const bool changed = TakeText(m_strText, ModelText());
    // A formula's result is not checked as a typed number; it counts as valid when the instance
    // can supply a value at all.
    m_bValid = HasModelValue() ? 1 : 0;
    return changed;
}

CRGuiEditExtInstFmlaTxt::CRGuiEditExtInstFmlaTxt(const CSbvExtStdItem& var, CSbvExtInst* inst)
    : m_strName(var.Name), m_pInst(inst)
{
}

QString CRGuiEditExtInstFmlaTxt::ModelText() const { return InstText(m_pInst, m_strName); }

void CRGuiEditExtInstFmlaTxt::StoreTrimmed(const QString& text)
{
    if (!m_pInst)
        return;
    CRVar value;
    value.SetStr(text);
    m_pInst->SetVar(m_strName, text, value);
    AfterStore(*m_pInst, *this);
}

bool CRGuiEditExtInstFmlaTxt::StoreText(const QString& text, QString&)
{
    // The comparison is with the untrimmed input: with "ab" held, "ab " counts as a change and
    // stores "ab" again.
    if (text == m_strText)
        return true;
    m_strText = text.trimmed();
    StoreTrimmed(m_strText);
    return true;
}

bool CRGuiEditExtInstFmlaTxt::LoadText(int) { return TakeText(m_strText, ModelText()); }

CRGuiEditExtInstRO::CRGuiEditExtInstRO(const QString& text)
{
    m_strText = text;
    m_bReadOnly = 1;
    m_nJustify = JUSTIFY_RIGHT;
}

bool CRGuiEditExtInstRO::LoadText(int)
{
    m_bReadOnly = 1;
    // The text is fixed at construction, so a load never reports a change.
    return false;
}

CRGuiROnlyExtInstFmla::CRGuiROnlyExtInstFmla(const QString& text) : m_strText(text) { m_nJustify = JUSTIFY_RIGHT; }

void CRGuiROnlyExtInstFmla::Paint(const RECT&)
{
    if (m_pRoot)
        DrawText(GetRect(), JUSTIFY_RIGHT, m_strText, false);
}

void CRGuiROnlyExtInstFmla::SetSize(int width, int height) { SizeLine(*this, width, height); }

// The cast relies on every variable of type Combo being a CSbvExtStdItemCmb. Numbers and formulas
// share the default branch, where the element's constructor makes a formula read-only. The element
// keeps pointers or references to its arguments, so the instance, and the variable where it is
// referenced, must outlive it.
std::unique_ptr<CRGui> MakeExtInstElement(const CSbvExtStdItem& var, CSbvExtInst& inst)
{
    switch (var.Type) {
    case CSbvExtStdItem::CheckBox: return std::make_unique<CRGuiChkExtInstFmla>(var.Name, &inst);
    case CSbvExtStdItem::Combo:
        return std::make_unique<CRGuiComboExtInstFmla>(static_cast<const CSbvExtStdItemCmb&>(var), &inst);
    case CSbvExtStdItem::Text: return std::make_unique<CRGuiEditExtInstFmlaTxt>(var, &inst);
    default: return std::make_unique<CRGuiEditExtInstFmla>(var, &inst);
    }
}

// --- several measurements ---

CRGuiChkExtVarData::CRGuiChkExtVarData(const QString& name, CSbvExtVarData& data)
    : CRGuiChkExtInstFmla(name, nullptr), m_data(data)
{
    // The base class is given no instance, so reading and writing must go through ReadCheck and
    // WriteCheck, which are overridden to use the record.
    m_bMulti = data.Various;
}

bool CRGuiChkExtVarData::ReadCheck() const { return !m_data.Value.IsZero(); }

void CRGuiChkExtVarData::WriteCheck(bool check)
{
    // Only the record changes; there is no instance to recalculate and no notification to the
    // dialog.
    MarkStored(m_data, *this, YesNoText(check));
    m_data.Value.SetBool(check ? 1 : 0);
}

bool CRGuiChkExtVarData::SetCheck(bool check)
{
    // While various, even the state already shown is the user's choice.
    if (!m_bMulti && check == (m_bCheck != 0))
        return true;
    m_bCheck = check ? 1 : 0;
    WriteCheck(check);
    return true;
}

CRGuiComboExtVarData::CRGuiComboExtVarData(const CSbvExtStdItemCmb& var, CSbvExtVarData& data)
    : CRGuiComboExtInstFmla(var, nullptr), m_data(data)
{
    m_bMulti = data.Various;
    // A choice while various may be the row already selected: it is stored when made.
    m_bStoreOnChoice = 1;
}

bool CRGuiComboExtVarData::LoadValue(int flags)
{
    const int multi = m_bMulti;
    m_bMulti = m_data.Various;
    // The base load must stay on the left: it refills the list, and with the operands swapped a
    // changed flag would skip it. When the selection is the same but Various went from 1 to 0, the
    // result is still true.
    return CRGuiComboExtInstFmla::LoadValue(flags) || multi != m_bMulti;
}

QString CRGuiComboExtVarData::ModelText() const { return m_data.Text; }

void CRGuiComboExtVarData::StoreRow(const CRComboRow& row)
{
    MarkStored(m_data, *this, row.Desc);
    m_data.Value.SetStr(row.Val);
}

CRGuiEditExtVarData::CRGuiEditExtVarData(const CSbvExtStdItem& var, CSbvExtVarData& data)
    : CRGuiEditExtInstFmla(var, nullptr), m_data(data)
{
    m_bMulti = data.Various;
}

QString CRGuiEditExtVarData::ModelText() const { return m_data.Text; }

// A record that never received a value counts as invalid for a formula variable, which gives it
// the warning colour.
bool CRGuiEditExtVarData::HasModelValue() const { return m_data.Value.GetKind() != CRVar::Empty; }

void CRGuiEditExtVarData::StoreNum(const RExtNum& num)
{
    MarkStored(m_data, *this, num.Text);
    m_data.Value.SetDouble(num.Value);
}

bool CRGuiEditExtVarData::StoreText(const QString& text, QString& message)
{
    // While various an unchanged text is still the user's value: checked and stored.
    if (m_var.Type == CSbvExtStdItem::Formula || (!m_bMulti && text == m_strText))
        return true;
    // A refused number never reaches StoreNum, so the record stays various until a valid one is
    // entered.
    return CheckAndStore(text, message);
}

bool CRGuiEditExtVarData::LoadText(int flags)
{
    const int multi = m_bMulti;
    m_bMulti = m_data.Various;
    // As in the combo, the base load runs first and unconditionally; only then is the change of
    // the various state added to the result.
    return CRGuiEditExtInstFmla::LoadText(flags) || multi != m_bMulti;
}

CRGuiEditExtVarDataTxt::CRGuiEditExtVarDataTxt(const CSbvExtStdItem& var, CSbvExtVarData& data)
    : CRGuiEditExtInstFmlaTxt(var, nullptr), m_data(data)
{
    m_bMulti = data.Various;
}

QString CRGuiEditExtVarDataTxt::ModelText() const { return m_data.Text; }

void CRGuiEditExtVarDataTxt::StoreTrimmed(const QString& text)
{
    MarkStored(m_data, *this, text);
    m_data.Value.SetStr(text);
}

bool CRGuiEditExtVarDataTxt::LoadText(int flags)
{
    const int multi = m_bMulti;
    m_bMulti = m_data.Various;
    return CRGuiEditExtInstFmlaTxt::LoadText(flags) || multi != m_bMulti;
}

// A formula variable takes the default branch here too and gets a read-only element that shows the
// record's text. The record is held by reference and must stay in place while the element lives.
std::unique_ptr<CRGui> MakeExtVarDataElement(const CSbvExtStdItem& var, CSbvExtVarData& data)
{
    switch (var.Type) {
    case CSbvExtStdItem::CheckBox: return std::make_unique<CRGuiChkExtVarData>(var.Name, data);
    case CSbvExtStdItem::Combo:
        return std::make_unique<CRGuiComboExtVarData>(static_cast<const CSbvExtStdItemCmb&>(var), data);
    case CSbvExtStdItem::Text: return std::make_unique<CRGuiEditExtVarDataTxt>(var, data);
    default: return std::make_unique<CRGuiEditExtVarData>(var, data);
    }
}

// --- project defaults ---

CRGuiChkExtProjDflt::CRGuiChkExtProjDflt(QString& text) : m_text(text) { m_bAlwaysActive = 1; }

bool CRGuiChkExtProjDflt::SetCheck(bool check)
{
    // The text is written even when the state is unchanged, so a default given as "1" or "true"
    // takes the form of YesNoText once the box is set.
    m_bCheck = check ? 1 : 0;
    m_text = YesNoText(check);
    return true;
}

bool CRGuiChkExtProjDflt::LoadCheck(int)
{
    // Only the first character counts, in either case: "1", "true" and "Yes" are checked, while
    // "0", "No" and an empty text are not.
    const QChar first = m_text.isEmpty() ? QChar() : m_text.at(0).toUpper();
    return TakeCheck(m_bCheck, first == u'1' || first == u'T' || first == u'Y');
}

void CRGuiChkExtProjDflt::SetSize(int width, int height) { SizeLine(*this, width, height); }

CRGuiComboExtProjDflt::CRGuiComboExtProjDflt(const CSbvExtStdItemCmb& var, QString& text)
    : RExtRowsCombo(var), m_text(text)
{
}

// The default is kept as the description, the same text that LoadValue compares with the rows to
// restore the selection.
void CRGuiComboExtProjDflt::StoreRow(const CRComboRow& row) { m_text = row.Desc; }

CRGuiEditExtProjDflt::CRGuiEditExtProjDflt(const CSbvExtStdItem& var, QString& text) : RExtNumEdit(var), m_text(text) {}

bool CRGuiEditExtProjDflt::GetToolTipText(int, int, QString& text) { return ListTextTip(m_var, text); }

bool CRGuiEditExtProjDflt::StoreText(const QString& text, QString& message)
{
    // The unchanged text ends the expression at once, without a number check; only a different
    // text is checked and stored.
    return text == m_strText || CheckAndStore(text, message);
}

bool CRGuiEditExtProjDflt::LoadText(int) { return TakeNumText(m_text); }

// The default takes the formatted text and drops the numeric value, so the number is checked again
// from its text at each load.
void CRGuiEditExtProjDflt::StoreNum(const RExtNum& num) { m_text = num.Text; }

CRGuiEditExtProjDfltTxt::CRGuiEditExtProjDfltTxt(const CSbvExtStdItem& var, QString& text) : m_var(var), m_text(text)
{
}

bool CRGuiEditExtProjDfltTxt::GetToolTipText(int, int, QString& text) { return ListTextTip(m_var, text); }

bool CRGuiEditExtProjDfltTxt::StoreText(const QString& text, QString&)
{
    if (text == m_strText)
        return true;
    m_text = text.trimmed();
    // The shown text takes the trimmed form as well, so the next load finds both equal and reports
    // no change.
    m_strText = m_text;
    return true;
}

bool CRGuiEditExtProjDfltTxt::LoadText(int) { return TakeText(m_strText, m_text); }

// Callers must handle the null result that a formula variable gives. The element writes straight
// into the referenced text, so that string must not move while the element lives; growing a vector
// that holds it could leave the reference dangling.
std::unique_ptr<CRGui> MakeExtProjDfltElement(const CSbvExtStdItem& var, QString& text)
{
    switch (var.Type) {
    case CSbvExtStdItem::CheckBox: return std::make_unique<CRGuiChkExtProjDflt>(text);
    case CSbvExtStdItem::Combo:
        return std::make_unique<CRGuiComboExtProjDflt>(static_cast<const CSbvExtStdItemCmb&>(var), text);
    case CSbvExtStdItem::Number: return std::make_unique<CRGuiEditExtProjDflt>(var, text);
    case CSbvExtStdItem::Text: return std::make_unique<CRGuiEditExtProjDfltTxt>(var, text);
    default: return nullptr;
    }
}

QString ExtUnitText(int uom, const QString& uomText)
{
    // A unit text of the variable's own wins over the table. A negative unit without such a text
    // gives an empty result, as does a unit that the table does not know.
    if (!uomText.isEmpty() || uom < 0)
        return uomText;
    const RUomInfo* info = GetUomInfo(uom);
    return info ? QString::fromLatin1(info->abbrev) : QString();
}
