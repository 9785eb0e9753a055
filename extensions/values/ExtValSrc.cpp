// The data sources of the value dialogs and the elements their rows get.
#include "extensions/values/ExtValSrc.h"

#include "data/LkupLst.h"
#include "foundation/Units.h"
#include "guikit/GuiChkBox.h"
#include "guikit/GuiCombo.h"
#include "guikit/GuiEdit.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtStd.h"

namespace {

// Ties the rows of a dialog to the values behind them by an index. AddField returns the position
// of the new entry, the element is built with it as its field id, and FieldOf turns the id back
// into the entry on a later read or write. A write passes Accept before it is stored, and Changed
// runs last. The elements keep the address of their source, so the source has to outlive them.
void PostChanged(const std::function<void()>& changed)
{
    if (changed)
        changed();
}

}  // namespace

std::unique_ptr<CRGui> MakeExtValElement(const CSbvExtStdItem& item, int fieldId, CRGuiDSrc& src)
{
    std::unique_ptr<CRGui> element;
    switch (item.Type) {
    case CSbvExtStdItem::CheckBox: element = std::make_unique<CRGuiChkBoxDSrc>(fieldId); break;
    case CSbvExtStdItem::Combo: element = std::make_unique<CRGuiComboDSrc>(fieldId); break;
    // Returns at once, so a formula gets neither the tab stop nor the alignment set below.
    case CSbvExtStdItem::Formula: return MakeExtReadOnlyElement(fieldId, src);
    default: element = std::make_unique<CRGuiEditDSrc>(fieldId); break;
    }
    element->m_pDSrc = &src;
    element->m_bTabStop = 1;
    if (item.Type == CSbvExtStdItem::Number)
        element->m_nJustify = JUSTIFY_RIGHT;
    return element;
}

std::unique_ptr<CRGui> MakeExtReadOnlyElement(int fieldId, CRGuiDSrc& src)
{
    auto element = std::make_unique<CRGuiEditDSrc>(fieldId);
    element->m_pDSrc = &src;
    element->m_bReadOnly = 1;
    return element;
}

QString ExtUnitText(int uom, const QString& uomText)
{
    // The variable's own text wins even when uom is valid. With no text, a negative uom gives an
    // empty string without asking the table.
    if (!uomText.isEmpty() || uom < 0)
        return uomText;
    const RUomInfo* info = GetUomInfo(uom);
    return info ? QString::fromLatin1(info->abbrev) : QString();
}

// --- the base -----------------------------------------------------------------------------------

int RExtValSrcBase::AddField(const CSbvExtStdItem* item, const QString& name, const QString& fixedText)
{
    m_fields.push_back({item, name, fixedText});
    // The new entry's position is its id: 0, then 1, then 2. Ids start again at 0 after
    // ClearFields, so an element made earlier would then reach a different entry or none.
    return int(m_fields.size()) - 1;
}

const RExtValSrcBase::Field* RExtValSrcBase::FieldOf(CRGui* element) const
{
    // A null element becomes -1 and fails the same range test as an unknown id; with three fields,
    // 0 to 2 pass. The pointer returned leads into the vector, so adding or clearing fields can
    // invalidate it.
    const int id = element ? element->GetFieldId() : -1;
    return id >= 0 && id < int(m_fields.size()) ? &m_fields[size_t(id)] : nullptr;
}

void RExtValSrcBase::FillLookup(CRGui* element, CRLkupLst& list)
{
    const Field* field = FieldOf(element);
    const auto* cmb = field ? dynamic_cast<const CSbvExtStdItemCmb*>(field->Item) : nullptr;
    if (!cmb)
        return;
    // The value kept is the row's description, as the instance stores it.
    for (const CRComboRow& row : cmb->Rows)
        list.AddItem(row.Desc, &row.Desc);
}

const RExtValSrcBase::Field* RExtValSrcBase::Accept(CRGui* element, const QString& text, CRVar& value, QString& kept,
                                                    QString& message) const
{
    const Field* field = FieldOf(element);
    if (!field || !field->Item)
        return nullptr;
    const CSbvExtStdItem& item = *field->Item;
    // Outer spaces count only in a text variable: " 12 " is kept as "12" for a number but
    // unchanged for a text.
    kept = item.Type == CSbvExtStdItem::Text ? text : text.trimmed();
    // An empty number is a missing value: taken, and the instance reports it as invalid.
    if (kept.isEmpty() && item.Type != CSbvExtStdItem::Text) {
        value.Clear();
        return field;
    }
    // Checked before it is parsed, so a refusal leaves value untouched and the caller stores
    // nothing.
    if (!item.CheckValue(kept, message))
        return nullptr;
    item.ParseValue(kept, value);
    return field;
}

// --- one instance -------------------------------------------------------------------------------

void RExtInstValSrc::GetText(CRGui* element, QString& text)
{
    const Field* field = FieldOf(element);
    if (!field) {
        text.clear();
        return;
    }
    if (!field->Fixed.isEmpty()) {
        text = field->Fixed;
        return;
    }
    CRVar value;
    if (!m_inst.GetVarText(field->Name, text, value))
        text.clear();
}

bool RExtInstValSrc::PutText(CRGui* element, const QString& text, QString& message, QString& stored)
{
    CRVar value;
    const Field* field = Accept(element, text, value, stored, message);
    if (!field)
        return false;
    m_inst.SetVar(field->Name, stored, value);
    // Recalculated before Changed runs, so the listener does not read results from before the new
    // value.
    m_inst.Recalc();
    PostChanged(Changed);
    return true;
}

// --- several measurements -----------------------------------------------------------------------

void RExtVarDataSrc::GetText(CRGui* element, QString& text)
{
    const Field* field = FieldOf(element);
    const auto found = field ? m_map.find(field->Name) : m_map.end();
    if (found == m_map.end()) {
        text.clear();
        return;
    }
    const CSbvExtVarData& data = found->second;
    // The flag is set afresh on each read. Once PutText has marked the record as changed it stays
    // 0, even though Various is still set.
    element->m_bMulti = data.Various && !data.Changed ? 1 : 0;
    text = data.Text;
}

bool RExtVarDataSrc::PutText(CRGui* element, const QString& text, QString& message, QString& stored)
{
    CRVar value;
    const Field* field = Accept(element, text, value, stored, message);
    if (!field)
        return false;
    CSbvExtVarData& data = m_map[field->Name];
    data.Text = stored;
    data.Value = value;
    data.Changed = 1;
    element->m_bMulti = 0;
    PostChanged(Changed);
    return true;
}

// --- project defaults ---------------------------------------------------------------------------

void RExtTextsSrc::SetTextIndex(int fieldId, int index)
{
    // Entries skipped over get -1, meaning no text: id 3 on an empty vector gives -1, -1, -1 and
    // then index.
    if (fieldId >= int(m_index.size()))
        m_index.resize(size_t(fieldId) + 1, -1);
    m_index[size_t(fieldId)] = index;
}

void RExtTextsSrc::GetText(CRGui* element, QString& text)
{
    const int id = element ? element->GetFieldId() : -1;
    const int at = id >= 0 && id < int(m_index.size()) ? m_index[size_t(id)] : -1;
    text = at >= 0 && at < int(m_texts.size()) ? m_texts[size_t(at)] : QString();
}

bool RExtTextsSrc::PutText(CRGui* element, const QString& text, QString& message, QString& stored)
{
    const int id = element ? element->GetFieldId() : -1;
    const int at = id >= 0 && id < int(m_index.size()) ? m_index[size_t(id)] : -1;
    CRVar value;
    // The index is tested first, so a field without a text is refused before Accept can write
    // stored or message.
    if (at < 0 || at >= int(m_texts.size()) || !Accept(element, text, value, stored, message))
        return false;
    m_texts[size_t(at)] = stored;
    PostChanged(Changed);
    return true;
}
