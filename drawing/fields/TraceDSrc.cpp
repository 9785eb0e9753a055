// The trace field data source and the bid-code field.
#include "drawing/fields/TraceDSrc.h"

#include "data/LkupLst.h"
#include "drawing/imaging/GdipMgr.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "foundation/BidCode.h"
#include "foundation/MsgBox.h"
#include "foundation/ServiceSlot.h"
#include "foundation/ValueList.h"
#include "guikit/GuiChkBox.h"
#include "guikit/GuiColor.h"
#include "guikit/GuiCombo.h"
#include "guikit/GuiCtrlEdit.h"
#include "guikit/GuiSlider.h"
#include "guikit/GuiSpin.h"
#include "model/records/PtSymLib.h"
#include "model/records/Trace.h"

#include <QWidget>

#include <algorithm>

namespace {

// Turns 33 trace properties into texts and back, so that the toolkit's elements can edit them
// without knowing the trace. A table indexed by field number gives each field its element, limits
// and kind code, and the text functions find the member behind a field through three small
// lookups. The data source loads the texts and mixed flags of one or more traces, takes edits from
// the elements and writes them back trace by trace when applied. The layer list and the bid-code
// lookup come from functions set from outside and kept in one shared slot table.
enum Elem { Edit, EditRO, Combo, Spin, BidEdit, Check, Color, Slider };

// One row of the field table. The code is what GetFieldKind reports, and it is separate from the
// element type: the Combo rows carry several different codes.
struct RTraceField {
    const char* label;
    Elem elem;
    int code;
    int maxLen;
    // Spin and slider elements take these two as their range, and SetTraceFieldText clamps the
    // spin fields to them: a point size of 5000 is stored as 400, and text that is no number
    // counts as 0 and becomes 25. Other elements leave them unread.
    int spinMin;
    int spinMax;
};

// The rows are found by position, so their order must match the field numbers in CRTraceDSrc: row
// 14 is the point size because FldPtSize is 14. A row left out would still compile, but would
// shift the rows after it and leave the last one with a null label.
constexpr RTraceField kFields[CRTraceDSrc::FieldCount] = {
    {"Description", Edit, 3, 80, 0, 0},
    {"Extension", EditRO, 4, 0, 0, 0},
    {"Data Type 1", Combo, 2, 0, 0, 0},
    {"Data Type 2", Combo, 2, 0, 0, 0},
    {"Data Type 3", Combo, 2, 0, 0, 0},
    {"Data Type 4", Combo, 2, 0, 0, 0},
    {"Layer", Combo, 7, 0, 0, 0},
    {"Desc/Qty Display", Combo, 18, 0, 0, 0},
    {"Leader Size", Spin, 8, 6, 0, 10},
    {"Bid Code", BidEdit, 0, 40, 0, 0},
    {"Negative Area Warning", Check, 14, 0, 0, 0},
    {"Point Style", Combo, 16, 0, 0, 0},
    {"Point Color", Color, 1, 0, 0, 0},
    {"Point Transparency", Slider, 19, 0, 0, 255},
    {"Point Size", Spin, 15, 6, 25, 400},
    {"Point Text", Edit, 17, 30, 0, 0},
    {"Point Text Color", Color, 1, 0, 0, 0},
    {"Point Text Size", Spin, 20, 6, 25, 400},
    {"Line Style", Combo, 12, 0, 0, 0},
    {"Line Color", Color, 1, 0, 0, 0},
    {"Line Transparency", Slider, 19, 0, 0, 255},
    {"Line Width", Spin, 13, 6, 1, 10},
    {"Line Closed", Check, 9, 0, 0, 0},
    {"Line Curved", Check, 10, 0, 0, 0},
    {"Show Segment Lengths", Check, 11, 0, 0, 0},
    {"Fill Style", Combo, 5, 0, 0, 0},
    {"Fill Color", Color, 1, 0, 0, 0},
    {"Fill Transparency", Slider, 19, 0, 0, 255},
    {"Folder", Edit, 6, 254, 0, 0},
    {"Show Area", Check, 21, 0, 0, 0},
    {"Show Count", Check, 21, 0, 0, 0},
    {"Show Length", Check, 21, 0, 0, 0},
    {"Show Perimeter", Check, 21, 0, 0, 0},
};

// Guards each index into the table and the cached arrays. It turns down -1, the default ID of a
// bid-code element, as well as 33, the first number past the end.
bool IsField(int field) { return field >= 0 && field < CRTraceDSrc::FieldCount; }

// The standard layers the layer field offers, and the lookup of the standard bid codes that
// the bid-code field opens.
struct RTraceFieldServices {
    RSlot<std::vector<std::pair<QString, QString>>()> layerLister{"RTraceFieldServices.layerLister"};
    RSlot<bool(int x, int y, const QString& start, QString& code)> bidCodeLookup{"RTraceFieldServices.bidCodeLookup"};
};

const RTraceLayerLister& LayerLister() { return RSlotTableOf<RTraceFieldServices>::Get().layerLister; }

// Hands out the slot itself, not a copy, because SetBidCodeLookup assigns through it and OnLookup
// calls through it.
RSlot<bool(int x, int y, const QString& start, QString& code)>& BidLookup()
{
    return RSlotTableOf<RTraceFieldServices>::Get().bidCodeLookup;
}

// The members behind the colour, opacity, flag and number fields.
COLORREF* ColorOf(int field, CRTrace& t)
{
    switch (field) {
    case CRTraceDSrc::FldPtColor: return &t.PtColor;
    case CRTraceDSrc::FldTextColor: return &t.TextColor;
    case CRTraceDSrc::FldLineColor: return &t.LineColor;
    case CRTraceDSrc::FldFillColor: return &t.FillColor;
    // Null tells the caller that the field is no colour, and it goes on to its next way of
    // handling the field.
    default: return nullptr;
    }
}

// Opacities and on/off flags come back from here as well as plain numbers. The text functions must
// therefore handle those fields before their general number branch.
int* IntOf(int field, CRTrace& t)
{
    switch (field) {
    case CRTraceDSrc::FldLeader: return &t.LeaderSize;
    case CRTraceDSrc::FldPtAlpha: return &t.PtOpacity;
    case CRTraceDSrc::FldPtSize: return &t.PtSize;
    case CRTraceDSrc::FldTextSize: return &t.TextSize;
    case CRTraceDSrc::FldLineAlpha: return &t.LineOpacity;
    case CRTraceDSrc::FldLineWidth: return &t.LineWidth;
    case CRTraceDSrc::FldFillAlpha: return &t.FillOpacity;
    case CRTraceDSrc::FldLineClosed: return &t.LineClosed;
    case CRTraceDSrc::FldCurved: return &t.Curved;
    case CRTraceDSrc::FldSegLengths: return &t.SegLengths;
    default:
        // The four quantity flags are consecutive fields, so the offset is the array index: field
        // 30 gives ShowQtys[1].
        if (field >= CRTraceDSrc::FldShowArea && field <= CRTraceDSrc::FldShowPerim)
            return &t.ShowQtys[field - CRTraceDSrc::FldShowArea];
        return nullptr;
    }
}

// Lists just the members whose text is read and written unchanged. The bid code is left out
// because writing it needs a check first.
QString* TextOf(int field, CRTrace& t)
{
    switch (field) {
    case CRTraceDSrc::FldDesc: return &t.Desc;
    case CRTraceDSrc::FldLayer: return &t.LayerID;
    case CRTraceDSrc::FldPtText: return &t.PtText;
    case CRTraceDSrc::FldFolder: return &t.Folder;
    default: return nullptr;
    }
}

} // namespace

void SetTraceLayerLister(RTraceLayerLister lister) { RSlotTableOf<RTraceFieldServices>::Get().layerLister = std::move(lister); }
// An empty function clears the slot again, and OnLookup then does nothing.
void SetBidCodeLookup(RBidCodeLookup lookup) { BidLookup() = std::move(lookup); }

// A field number out of range gives 0 too, the same answer as for a field without a limit.
int GetTraceFieldMaxLen(int field) { return IsField(field) ? kFields[field].maxLen : 0; }

// The folder is still loaded and applied like the other fields; it is just kept out of the list.
bool IsTraceGridField(int field) { return IsField(field) && field != CRTraceDSrc::FldFolder; }

// Tries the text members first, then the colours, then the fields with a conversion of their own,
// and plain numbers last. LoadField and ApplyTo compare these texts instead of the members, so two
// stored forms that read the same count as equal. An unknown field gives an empty text.
void GetTraceFieldText(int field, const CRTrace& trace, QString& text)
{
    text.clear();
    CRTrace& t = const_cast<CRTrace&>(trace);  // the member lookups only read here
    if (const QString* member = TextOf(field, t)) {
        text = *member;
        return;
    }
    if (const COLORREF* colour = ColorOf(field, t)) {
        AppendCommaUInt(text, *colour, false);
        return;
    }
    switch (field) {
    case CRTraceDSrc::FldExt:
        // An empty extension ID or one without a template shows as empty text. The text is the
        // template's description, not its ID, so it cannot be written back.
        if (const CSbvExtStd* std = CSbvExtMgr::Get().FindStd(trace.ExtID); std && !trace.ExtID.isEmpty())
            text = std->Desc;
        return;
    case CRTraceDSrc::FldDescStyle: text = trace.GetDescStyleKwd(); return;
    case CRTraceDSrc::FldLineStyle: text = trace.GetLineStyleKwd(); return;
    case CRTraceDSrc::FldFillStyle: text = trace.GetFillStyleKwd(); return;
    case CRTraceDSrc::FldBidCode: text = trace.BidCode; return;
    case CRTraceDSrc::FldNegWarn: {
        // Shows the warning in effect, not the stored option: an automatic warning reads "Yes" on
        // an area trace and "No" on an unfilled length trace.
        int effective = 0;
        trace.GetWFlag(&effective);
        text = YesNoText(effective != 0);
        return;
    }
    case CRTraceDSrc::FldPtStyle:
        // A trace without a symbol ID still has a style index, so the library supplies the ID for
        // it. Both kinds of trace then compare by ID.
        text = trace.PtSymID.isEmpty() ? CSbvPtSymLib::Get().GetIdByIndex(trace.PtStyle) : trace.PtSymID;
        return;
    case CRTraceDSrc::FldPtAlpha:
    case CRTraceDSrc::FldLineAlpha:
    case CRTraceDSrc::FldFillAlpha:
        // The member holds either an opacity level or a negated alpha, and GetAlpha resolves both
        // to an alpha: a stored -128 reads as 128.
        text = QString::number(GetGdipMgr()->GetAlpha(*IntOf(field, t)));
        return;
    case CRTraceDSrc::FldLineClosed:
    case CRTraceDSrc::FldCurved:
    case CRTraceDSrc::FldSegLengths:
        text = YesNoText(*IntOf(field, t) != 0);
        return;
    default:
        break;
    }
    // The text is the code, a comma and the variable name: "5,Rafters" for a variable, "1," for a
    // type without one. The entries of the data type list use the same form as their key.
    if (field >= CRTraceDSrc::FldDataType1 && field <= CRTraceDSrc::FldDataType4) {
        const int slot = field - CRTraceDSrc::FldDataType1;
        AppendCommaInt(text, trace.DataTypes[slot]);
        AppendCommaStr(text, trace.VarNames[slot]);
    } else if (field >= CRTraceDSrc::FldShowArea && field <= CRTraceDSrc::FldShowPerim) {
        // Tested ahead of the plain numbers because IntOf finds these flags too and would show 1
        // instead of "Yes".
        text = YesNoText(*IntOf(field, t) != 0);
    } else if (int* number = IntOf(field, t)) {
        text = QString::number(*number);
    }
}

// The reverse of GetTraceFieldText. False comes back just for a refused bid code. True means that
// the text was not refused, not that a member changed: an unknown point symbol or a text for the
// extension is passed over and still gives true.
bool SetTraceFieldText(int field, CRTrace& trace, const QString& text, QString& message)
{
    if (QString* member = TextOf(field, trace)) {
        *member = text;
        return true;
    }
    if (COLORREF* colour = ColorOf(field, trace)) {
        // Decimal and hexadecimal texts are both read, so "255" and "0xff" store the same colour.
        qsizetype pos = 0;
        *colour = ReadCommaUInt(text, pos);
        return true;
    }
    switch (field) {
    case CRTraceDSrc::FldDescStyle: trace.SetDescStyleKwd(text); return true;
    case CRTraceDSrc::FldLineStyle: trace.SetLineStyleKwd(text); return true;
    case CRTraceDSrc::FldFillStyle: trace.SetFillStyleKwd(text); return true;
    case CRTraceDSrc::FldBidCode: {
        // The check writes to a local, which leaves the trace untouched when the code is refused.
        QString code;
        if (!ValidateStdBidCode(text, code, message))
            return false;
        // Blank text clears the bid code. Otherwise the form returned by the check is stored, not
        // the typed one, so "03-100a" can end up as "03-100A".
        trace.BidCode = text.trimmed().isEmpty() ? QString() : code;
        return true;
    }
    case CRTraceDSrc::FldNegWarn:
        // An explicit off: automatic would keep warning on area and filled traces, so the box
        // would turn itself back on.
        trace.NegAreaWarn = IsYesText(text) ? CRTrace::WarnYes : CRTrace::WarnNo;
        return true;
    case CRTraceDSrc::FldPtStyle:
        if (const CSbvPtSymbol* symbol = CSbvPtSymLib::Get().Lookup(text))
            trace.SetPtSymbol(symbol);
        return true;
    // For example, 999 is cut to 255 and stored as -255, while 0, or text that is no number, is
    // stored as -1 and reads back as 1.
    case CRTraceDSrc::FldPtAlpha:
    case CRTraceDSrc::FldLineAlpha:
    case CRTraceDSrc::FldFillAlpha: {
        // A direct alpha is stored negated; 0 would read as opacity level 0 (opaque), so the
        // clearest stored form of "invisible" is alpha 1.
        const int alpha = std::clamp(text.trimmed().toInt(), 0, 255);
        *IntOf(field, trace) = -std::max(alpha, 1);
        return true;
    }
    case CRTraceDSrc::FldLineClosed:
    case CRTraceDSrc::FldCurved:
    case CRTraceDSrc::FldSegLengths:
        *IntOf(field, trace) = IsYesText(text) ? 1 : 0;
        return true;
    default:
        break;
    }
    if (field >= CRTraceDSrc::FldDataType1 && field <= CRTraceDSrc::FldDataType4) {
        // The position runs on from the code to the name, so the two reads must keep this order.
        // "3," gives code 3 and an empty name.
        qsizetype pos = 0;
        const int code = ReadCommaInt(text, pos);
        const QString name = ReadCommaStr(text, pos);
        trace.SetDataType(field - CRTraceDSrc::FldDataType1, code, name);
    } else if (field >= CRTraceDSrc::FldShowArea && field <= CRTraceDSrc::FldShowPerim) {
        *IntOf(field, trace) = IsYesText(text) ? 1 : 0;
    } else if (int* number = IntOf(field, trace)) {
        // Kept within the range the spin offers, so a typed value cannot break the drawing.
        *number = std::clamp(text.trimmed().toInt(), kFields[field].spinMin, kFields[field].spinMax);
    }
    // Fields that no branch handles end here too, such as the extension, which is for display and
    // stores nothing.
    return true;
}

// The caller owns the new element. It carries its field number and limits but no data source yet.
std::unique_ptr<CRGui> CreateTraceFieldElem(int field)
{
    if (!IsField(field))
        return nullptr;
    const RTraceField& f = kFields[field];
    switch (f.elem) {
    case Edit: return std::make_unique<CRGuiEditDSrc>(field);
    case EditRO: {
        auto edit = std::make_unique<CRGuiEditDSrc>(field);
        // SetTraceFieldText stores nothing for the extension, so typed text would have no effect.
        edit->m_bReadOnly = 1;
        return edit;
    }
    case BidEdit: return std::make_unique<CRGuiEditBidCode>(field);
    case Spin: {
        auto spin = std::make_unique<CRGuiSpinDSrc>(field);
        spin->m_nMin = f.spinMin;
        spin->m_nMax = f.spinMax;
        return spin;
    }
    case Check: return std::make_unique<CRGuiChkBoxDSrc>(field);
    case Color: return std::make_unique<CRGuiColorDSrc>(field);
    case Slider: {
        auto slider = std::make_unique<CRGuiSliderDSrc>(field);
        slider->m_nMin = f.spinMin;
        slider->m_nMax = f.spinMax;
        return slider;
    }
    case Combo: {
        auto combo = std::make_unique<CRGuiComboDSrc>(field);
        combo->m_nMaxRows = 100;
        return combo;
    }
    }
    return nullptr;
}

// --- data source ----------------------------------------------------------------------------

CRTraceDSrc::CRTraceDSrc() = default;

// The value for an unknown field is -1 because 0 is a real code, that of the bid code.
int CRTraceDSrc::GetFieldKind(int field) { return IsField(field) ? kFields[field].code : -1; }

// The result is true even for an unknown field; the empty label is the sign of it.
bool CRTraceDSrc::GetFieldLabel(int field, QString& label)
{
    label = IsField(field) ? QString::fromLatin1(kFields[field].label) : QString();
    return true;
}

// For a mixed field this is still the text of the first trace, so callers need IsFieldMixed to
// know whether it holds for all of them.
QString CRTraceDSrc::GetFieldValue(int field) const { return IsField(field) ? m_strTexts[field] : QString(); }

bool CRTraceDSrc::IsFieldMixed(int field) const { return IsField(field) && m_bMixed[field] != 0; }

void CRTraceDSrc::FillLookup(CRGui* element, CRLkupLst& list)
{
    const int field = element->GetFieldId();
    FillFieldList(field, list);
    // The variables on offer belong to one extension template. With several templates loaded no
    // single list fits, so the data type fields are locked and FillFieldList leaves their list
    // empty.
    if (m_bMixed[FldExt] && field >= FldDataType1 && field <= FldDataType4)
        element->m_bReadOnly = 1;
}

int CRTraceDSrc::GetMaxLength(CRGui* element) { return GetTraceFieldMaxLen(element->GetFieldId()); }

void CRTraceDSrc::GetText(CRGui* element, QString& text)
{
    const int field = element->GetFieldId();
    text = GetFieldValue(field);
    element->m_bMulti = IsFieldMixed(field) ? 1 : 0;
}

// Changes the cached text and nothing else: no trace is touched and the text is not checked, so a
// bid code that is not standard is first refused in ApplyTo.
bool CRTraceDSrc::PutText(CRGui* element, const QString& text, QString& message, QString& stored)
{
    const int field = element->GetFieldId();
    if (!IsField(field))
        return false;
    m_strTexts[field] = text;
    // An edited value holds for all the traces, and clearing the flag is what lets ApplyTo write
    // it.
    m_bMixed[field] = 0;
    element->m_bMulti = 0;
    stored = text;
    return true;
}

// An empty list leaves the previous state in place. The texts are copied out, so the pointers are
// not needed after the call.
void CRTraceDSrc::LoadTraces(const std::vector<const CRTrace*>& traces)
{
    if (traces.empty())
        return;
    m_strExtID = traces.front()->ExtID;
    for (int field = 0; field < FieldCount; ++field)
        LoadField(field, traces);
}

// Needs at least one trace, which LoadTraces makes sure of. Each further trace is compared with
// the first, and the loop stops at the first difference because one is enough to mark the field.
void CRTraceDSrc::LoadField(int field, const std::vector<const CRTrace*>& traces)
{
    GetTraceFieldText(field, *traces.front(), m_strTexts[field]);
    m_bMixed[field] = 0;
    QString other;
    for (size_t i = 1; i < traces.size() && !m_bMixed[field]; ++i) {
        GetTraceFieldText(field, *traces[i], other);
        m_bMixed[field] = other != m_strTexts[field] ? 1 : 0;
    }
}

// Called once for each trace, since the cached texts stay as they are. Mixed fields are skipped,
// so each trace keeps its own value there.
bool CRTraceDSrc::ApplyTo(CRTrace& trace, QStringList* messages) const
{
    bool written = false;
    QString current;
    for (int field = 0; field < FieldCount; ++field) {
        if (m_bMixed[field])
            continue;
        GetTraceFieldText(field, trace, current);
        // Equal texts are not written. This keeps a stored form that reads the same, such as an
        // automatic warning that shows "Yes", from being replaced by an explicit one.
        if (current == m_strTexts[field])
            continue;
        QString message;
        // A refusal does not stop the loop: the remaining fields are still applied, and without a
        // message list the reason is dropped.
        if (SetTraceFieldText(field, trace, m_strTexts[field], message))
            written = true;
        else if (messages)
            messages->append(message);
    }
    return written;
}

void CRTraceDSrc::FillFieldList(int field, CRLkupLst& list) const
{
    if (field >= FldDataType1 && field <= FldDataType4) {
        list.Clear();
        // The list is cleared before this test, so mixed extensions give an empty list and not the
        // entries of an earlier fill.
        if (!m_bMixed[FldExt])
            FillDataTypeList(m_strExtID, list);
        return;
    }
    switch (field) {
    case FldLayer: {
        list.Clear();
        const QString none = QStringLiteral(" <none>");
        // The entry with the empty ID stays in front and lets the user take the layer off a trace.
        // Without a lister it is the sole entry.
        list.AddItem(QString(), &none);
        if (const RTraceLayerLister& lister = LayerLister())
            for (const auto& [id, desc] : lister())
                list.InsertItem(id, desc);
        return;
    }
    case FldDescStyle: FillDescStyleList(list); return;
    case FldPtStyle: CSbvPtSymLib::Get().FillList(list); return;
    case FldLineStyle: FillLineStyleList(list); return;
    case FldFillStyle: FillFillStyleList(list); return;
    default: return;
    }
}

// --- bid-code field -------------------------------------------------------------------------

CRGuiEditBidCode::CRGuiEditBidCode(int fieldId) : CRGuiEditDSrc(fieldId) { m_bButton = 1; }

// Creates the same class again, because a plain edit element would lose the lookup behind the
// button.
std::unique_ptr<CRGui> CRGuiEditBidCode::Clone() const
{
    auto clone = std::make_unique<CRGuiEditBidCode>(m_nFieldId);
    CopyTo(*clone);
    return clone;
}

// Opens the lookup below the middle of the field, then stores the chosen code through the element
// as a typed text would be. A cancelled lookup leaves the field as it was.
void CRGuiEditBidCode::OnLookup()
{
    const RBidCodeLookup& lookup = BidLookup();
    if (!lookup)
        return;
    const RECT r = GetScreenRect();
    QString start;
    // Mixed traces have no common code to start from, so the lookup then opens on an empty text.
    if (!m_bMulti) {
        const CRGuiCtrlEdit* editor = GetOpenEditor();
        // An open editor may hold typing that has not been stored yet, so its text goes before the
        // field's own.
        start = editor ? editor->GetText() : m_strText;
    }
    QString code;
    if (!lookup((r.left + r.right) / 2, r.bottom, start, code))
        return;
    QString message;
    if (StoreText(code, message)) {
        m_bMulti = 0;
        // Reads the value back from the data source, so that the field shows what was stored
        // there.
        Reload(0);
        Invalidate();
    } else {
        RMessageBox(message, MB_OK | MB_ICONWARNING);
    }
}
