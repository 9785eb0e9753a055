// The quantity list's rows, their value column and its split.
#include "panels/meas/QtyList.h"

#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "foundation/Font.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiDrag.h"
#include "guikit/GuiDropTarget.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkin.h"
#include "guikit/GuiSkinElems.h"
#include "guikit/GuiToolTip.h"
#include "model/doxels/DoxSettings.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvMPTko.h"
#include "model/doxels/SbvTkoQty.h"
#include "model/records/Trace.h"
#include "panels/meas/MeasHost.h"
#include "panels/meas/MeasRows.h"
#include "panels/meas/ValueEdits.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds the quantity rows for the host's current measurement and gives them one common value
// column width. LoadRows fills m_qtys with selectors and gives each quantity row its index there;
// the row later goes through its parent list to find its selector for drag text and warnings.
// Extension variable rows may also get an editor as child 0 and a pick button as child 1, an order
// that layout and width measuring rely on. A dragged split goes from OnMouse through a mouse
// handler to OnNotify and DropSplit, which stores the width and has ApplySplit hand it to the
// rows.
const QString kInvalid = QStringLiteral("##INVALID##");

int HeaderFont(CRGuiRoot* root)
{
    CRFont font;
    font.Set(QStringLiteral("Tahoma"), 9, true, false, false);
    return root->AddFont(font);
}

// The unit a plain quantity is measured in (-1 for none): counts in each, lengths and
// perimeters in the measurement's length unit, areas in the matching area unit.
int QtyUnit(const CSbvDoxTko& tko, int code)
{
    // The codes run in groups of five, so code % 5 picks the kind: 7 gives index 2, Perimeter.
    // Remainder 4 has no entry in this table, so 4 and 9 give -1, and the upper bound of 13 keeps
    // out 14.
    static constexpr int kKinds[] = {CRTrace::Count, CRTrace::Length, CRTrace::Perimeter, CRTrace::Area};
    const CRTrace* trace = tko.GetTrace();
    if (code < 0 || code > 13 || code % 5 == 4 || !trace || trace->IsUnset() || tko.GetPtCount() == 0 ||
        tko.GetLengthUom() < 0)
        return -1;
    return SlotUomOf(tko.GetLengthUom(), kKinds[code % 5]);
}

}  // namespace

// LoadRows compares the result with the selectors' codes to mark the main row. varName may be null
// and is written only for an extension variable; all variables share TotalExtVar, so the name is
// needed to tell them apart.
int MainQtyCode(const CSbvDoxTko& tko, QString* varName)
{
    const CRTrace* trace = tko.GetTrace();
    if (!trace)
        return -1;
    switch (trace->DataTypes[0]) {
    case CRTrace::Count: return CSbvTkoQty::TotalCount;
    case CRTrace::Length: return CSbvTkoQty::TotalLength;
    case CRTrace::Perimeter: return CSbvTkoQty::TotalPerim;
    case CRTrace::Area: return CSbvTkoQty::TotalArea;
    case CRTrace::Variable:
        if (varName)
            *varName = trace->VarNames[0];
        return CSbvTkoQty::TotalExtVar;
    default: return -1;
    }
}

// --- rows ---------------------------------------------------------------------------------------

CRGuiLRowQty::CRGuiLRowQty(const QString& header) : m_strLabel(header)
{
}

// A value equal to the kInvalid marker clears m_bValid, and a row without an editor then fills its
// value cell with the warning colour instead of printing the marker. The index must be the
// selector's position in the list's m_qtys.
CRGuiLRowQty::CRGuiLRowQty(const QString& label, const QString& value, const QString& toolTip, int index, bool main)
    : m_strLabel(label), m_strValue(value), m_strToolTip(toolTip), m_nQty(index), m_bMain(main)
{
    m_bTabStop = 1;
    m_bValid = value == kInvalid ? 0 : 1;
}

int CRGuiLRowQty::ValueLeft() const
{
    return m_pRoot ? m_pRoot->m_nTextMargin : 0;
}

// The editor takes the value column and the pick button a square at the right edge: at width 300
// and height 20 it spans 280 to 300. The editor is placed from m_nSplit here, so a changed split
// shows only after a new layout.
void CRGuiLRowQty::SetSize(int width, int height)
{
    m_cx = width;
    m_cy = m_pRoot ? std::max(m_pRoot->GetLineHeight(), m_pRoot->MeasureText(QStringLiteral("X"), this).cy + 4) : 20;
    if (GetCount() == 0)
        return;
    const int left = ValueLeft();
    PlaceChild(0, m_nSplit, m_cy, left, 0);
    if (GetCount() > 1)
        PlaceChild(1, m_cy, m_cy, width - m_cy, 0);
}

void CRGuiLRowQty::Paint(const RECT& clip)
{
    if (!m_pRoot)
        return;
    const RECT r = GetRect();
    const COLORREF back = m_bMain ? GetGuiSkin().m_colors[1] : m_pRoot->m_colors[CRGuiRoot::ClrBackground];
    m_pRoot->FillRect(r, back);
    const COLORREF text = m_pRoot->m_colors[CRGuiRoot::ClrText];
    if (IsHeader()) {
        m_pRoot->DrawText(r, JUSTIFY_CENTER, HeaderFont(m_pRoot), text, m_strLabel, false);
        return;
    }
    const int margin = m_pRoot->m_nTextMargin;
    const RECT value{r.left + ValueLeft(), r.top, r.left + ValueLeft() + m_nSplit, r.bottom};
    if (GetCount() == 0) {
        if (m_bValid)
            m_pRoot->DrawText(value, JUSTIFY_RIGHT, GetFontIndex(), text, m_strValue, false);
        else
            m_pRoot->FillRect(value, m_pRoot->m_colors[CRGuiRoot::ClrWarning]);
    } else {
        m_pRoot->DrawColorLine(value.right, r.top, value.right, r.bottom, m_pRoot->m_colors[CRGuiRoot::ClrGridLine]);
    }
    const RECT label{value.right + margin, r.top, r.right - (GetCount() > 1 ? m_cy : 0), r.bottom};
    m_pRoot->DrawText(label, JUSTIFY_LEFT, GetFontIndex(), text, m_strLabel, false);
    for (int i = 0; i < GetCount(); ++i)
        GetChild(i)->Paint(clip);
}

bool CRGuiLRowQty::GetToolTipText(int x, int y, QString& text)
{
    if (m_bTipMode)
        return false;
    if (GetCount() > 0 && ChildAt(x, y) >= 0 && CRGuiCont::GetToolTipText(x, y, text))
        return true;
    text = m_strToolTip;
    return !text.isEmpty();
}

// Works only while the row is a direct child of a CRGuiListQty. The range check also covers a
// header, whose index is -1.
const CSbvTkoQty* CRGuiLRowQty::GetQty() const
{
    const auto* list = dynamic_cast<const CRGuiListQty*>(GetParent());
    if (!list || m_nQty < 0 || m_nQty >= int(list->Selectors().size()))
        return nullptr;
    return list->Selectors()[size_t(m_nQty)].get();
}

QString CRGuiLRowQty::GetText(int) const
{
    const CSbvTkoQty* qty = GetQty();
    const CSbvDoxTko* tko = GetCPnlMeasHost().GetCurTko();
    return qty && tko ? qty->GetDragText(*tko) : QString();
}

QString CRGuiLRowQty::GetDropWarning() const
{
    const CSbvTkoQty* qty = GetQty();
    if (!qty || !qty->TextFlag || GetDoxDragType() != DragBdCd)
        return {};
    return QString::asprintf("WARNING: The variable \"%s\" is a text value.\nIt will be converted to a number for "
                             "totaling.\nThis may produce inaccurate or unexpected results.",
                             qUtf8Printable(qty->VarName));
}

// The base call returns the drop effect, so the warning comes after the drop and can't stop it.
// Any effect other than a copy gives no warning.
int CRGuiLRowQty::StartDragText()
{
    const int effect = CRGuiCont::StartDragText();
    if (effect == DROPEFFECT_COPY) {
        const QString warning = GetDropWarning();
        if (!warning.isEmpty())
            RMessageBox(warning, MB_OK, QString(), m_pRoot);
    }
    return effect;
}

bool CRGuiLRowQty::OnMouse(int type, int flags, int x, int y)
{
    // An existing mouse handler means another mouse action, such as the split drag, is in
    // progress, so the row starts no drag of its own.
    if (type == RGM_MOVE && (flags & MK_LBUTTON) && !IsHeader() && m_pRoot && !m_pRoot->GetMouseHandler() &&
        ChildAt(x, y) < 0) {
        StartDragText();
        return true;
    }
    return CRGuiCont::OnMouse(type, flags, x, y);
}

void CRGuiLRowQty::OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath)
{
    CRGuiCont::OnFocusChange(oldPath, newPath);
    CRGuiToolTip* tip = m_pRoot ? m_pRoot->GetToolTip() : nullptr;
    if (!m_bTipMode || !tip)
        return;
    // The tip belongs to the root and serves all rows, so a row hides it only while it still owns
    // it; otherwise the row losing the focus could hide the tip of the row that gained it.
    if (m_bHasFocus && !m_strToolTip.isEmpty())
        tip->ShowAboveRow(this, m_strToolTip);
    else if (!m_bHasFocus && tip->GetOwner() == this)
        tip->Hide();
}

void CRGuiLRowQty::SetTipMode(bool on)
{
    m_bTipMode = on ? 1 : 0;
    CRGuiToolTip* tip = m_pRoot ? m_pRoot->GetToolTip() : nullptr;
    if (!tip)
        return;
    if (on && m_bHasFocus && !m_strToolTip.isEmpty())
        tip->ShowAboveRow(this, m_strToolTip);
    else if (!on && tip->GetOwner() == this)
        tip->Hide();
}

// --- the list -----------------------------------------------------------------------------------

CRGuiListQty::CRGuiListQty()
{
    m_bShowHeading = 0;
}

CRGuiListQty::~CRGuiListQty()
{
    // The rows go while the list is still a CRGuiListQty and m_qtys still exists, since GetQty
    // reaches both through the parent.
    ClearRows(*this);
}

void CRGuiListQty::LoadRows()
{
    ClearRows(*this);
    m_qtys.clear();
    RCPnlMeasHost& host = GetCPnlMeasHost();
    const CSbvDoxTko* tko = host.GetCurTko();
    if (!tko) {
        ApplySplit();
        return;
    }
    const bool readOnly = host.IsExtMoveActive();
    AddChild(std::make_unique<CRGuiLRowQty>(tko->GetDisplayDesc()));
    QString mainName;
    const int main = MainQtyCode(*tko, &mainName);
    tko->GetQtySelectors(m_qtys);
    const bool multi = tko->IsMultiPage();
    const CSbvMPTko* group = tko->FindMPTko();
    bool pageHeader = false;
    bool allHeader = false;
    for (size_t i = 0; i < m_qtys.size(); ++i) {
        // Only a unit the selector left unset (negative) is filled in, and this must happen before
        // Format is called for the row.
        if (m_qtys[i]->Uom < 0)
            m_qtys[i]->Uom = QtyUnit(*tko, m_qtys[i]->Code);
        const CSbvTkoQty& qty = *m_qtys[i];
        const QString full = qty.GetLabel();
        QString label = full;
        // Extension variables keep their whole label; plain quantities lose the first 5 characters
        // here and 6 among the totals, while the full text stays as the tool tip. Each header is
        // added once, before the first row of its group, and only for a multi-page measurement
        // with a group.
        if (qty.Code >= CSbvTkoQty::PageCount && qty.Code <= CSbvTkoQty::PageExtVar) {
            if (multi && group && !pageHeader) {
                AddChild(std::make_unique<CRGuiLRowQty>(
                    QString::asprintf("Drawing %d of %d", group->CurIndex + 1, group->GetMemberCount())));
                pageHeader = true;
            }
            if (qty.Code <= CSbvTkoQty::PageArea)
                label = full.mid(5);
        } else if (qty.Code >= CSbvTkoQty::TotalCount && qty.Code <= CSbvTkoQty::TotalExtVar) {
            if (multi && group && !allHeader) {
                AddChild(std::make_unique<CRGuiLRowQty>(QString::asprintf("All %d Drawings", group->GetMemberCount())));
                allHeader = true;
            }
            if (qty.Code <= CSbvTkoQty::TotalArea)
                label = full.mid(6);
        }
        const bool isMain = qty.Code == main && (qty.Code != CSbvTkoQty::TotalExtVar || qty.VarName == mainName);
        auto* row = static_cast<CRGuiLRowQty*>(
            AddChild(std::make_unique<CRGuiLRowQty>(label, qty.Format(tko), full, int(i), isMain)));
        if (qty.Code == CSbvTkoQty::TotalExtVar || qty.Code == CSbvTkoQty::PageExtVar)
            AddEditor(*row, *tko, qty, readOnly);
    }
    for (int i = 0; i < GetCount(); ++i)
        static_cast<CRGuiLRowQty*>(GetChild(i))->SetTipMode(m_bTipMode != 0);
    CRGuiList::Reload(0);
    // Runs after the rows are built because the default width depends on their list editors, and
    // new rows start with a split of 0.
    ApplySplit();
}

void CRGuiListQty::SetTipMode(bool on)
{
    m_bTipMode = on ? 1 : 0;
    for (int i = 0; i < GetCount(); ++i)
        static_cast<CRGuiLRowQty*>(GetChild(i))->SetTipMode(on);
}

void CRGuiListQty::AddEditor(CRGuiLRowQty& row, const CSbvDoxTko& tko, const CSbvTkoQty& qty, bool readOnly)
{
    const CSbvExtStdFmla* fmla = tko.GetExtStdFmla();
    if (!fmla)
        return;
    const CSbvExtStdItem* item = fmla->FindItem(qty.VarName);
    if (!item)
        return;
    // A variable kept once for all pages is edited among the totals, the others per drawing.
    const bool allPages = item->MPTko == 2;
    // In a multi-page measurement only one kind of row may edit a variable: with MPTko 2 the total
    // row passes, as both sides are true, and the page row returns; with other values it is the
    // reverse. A single-page measurement skips this test.
    if (tko.IsMultiPage() && (qty.Code == CSbvTkoQty::TotalExtVar) != allPages)
        return;
    std::unique_ptr<CRGui> editor;
    int measMode = 0;
    switch (item->Type) {
    case CSbvExtVarInfo::Number: {
        auto var = std::make_unique<CRExtItemNumVar>(*item);
        measMode = var->GetMeasMode();
        editor = std::make_unique<CRGuiEditCPnlNum>(std::move(var), &tko);
        break;
    }
    case CSbvExtVarInfo::Text: editor = std::make_unique<CRGuiEditCPnlTxt>(item->Name, &tko); break;
    case CSbvExtVarInfo::CheckBox: editor = std::make_unique<CRGuiChkCPnl>(item->Name, &tko); break;
    case CSbvExtVarInfo::Combo: editor = std::make_unique<CRGuiComboCPnlExt>(item->Name, &tko); break;
    default: return;
    }
    editor->m_bReadOnly = readOnly ? 1 : 0;
    row.AddChild(std::move(editor));
    // The extension instance measures the value on the drawing; the panel posts the command.
    if (measMode > 0 && !readOnly) {
        // Modes 1 to 3 map to CmdPickFirst to CmdPickLast: mode 3 gives 110 + 3 - 1 = 112. The
        // button must be added after the editor, as SetSize places child 1 at the right edge.
        auto pick = std::make_unique<CRGuiBtnTrans>(CmdPickFirst + measMode - 1, 26, QString());
        pick->m_bPost = 0;
        pick->m_bTabStop = 0;
        row.AddChild(std::move(pick));
    }
}

void CRGuiListQty::ApplySplit()
{
    int split = 0;
    // A stored width above 0 wins and skips all measuring; without a root the fallback is 80 + 2 *
    // 4 = 88.
    if (!GetAppPrefs()->ReadInt(RPref::CtrlPnl_QtyWd, split) || split <= 0) {
        const int margin = m_pRoot ? m_pRoot->m_nTextMargin : 4;
        split = (m_pRoot ? m_pRoot->MeasureText(QStringLiteral("123456789.99"), this).cx : 80) + 2 * margin;
        // A list editor needs room for its longest row and its drop button.
        for (int i = 0; m_pRoot && i < GetCount(); ++i) {
            const CRGuiCont* row = static_cast<const CRGuiCont*>(GetChild(i));
            if (auto* combo = row->GetCount() > 0 ? dynamic_cast<CRGuiComboCPnlExt*>(row->GetChild(0)) : nullptr)
                split = std::max(split, combo->GetMaxItemWidth() + m_pRoot->m_nDropBtnWidth + 3 * margin);
        }
    }
    m_nSplit = split;
    for (int i = 0; i < GetCount(); ++i)
        static_cast<CRGuiLRowQty*>(GetChild(i))->m_nSplit = split;
}

// The share is clamped, then rounded to whole pixels: with width 300, an x 30 pixels from the left
// gives 0.1, raised to 0.2, so 60. The preference must be written before ApplySplit, which reads
// it back.
void CRGuiListQty::DropSplit(int x)
{
    const int width = std::max(1, m_nTextWidth > 0 ? int(m_nTextWidth) : int(m_cx));
    const double share = std::clamp(double(x - m_x) / width, 0.2, 0.8);
    const int split = int(share * width + 0.5);
    GetAppPrefs()->WriteInt(RPref::CtrlPnl_QtyWd, split);
    ApplySplit();
    if (m_pRoot && m_pRoot->IsReady()) {
        Relayout();
        Invalidate();
    }
}

int CRGuiListQty::OnNotify(int code, RGuiArg arg)
{
    if (code == CodeSplitDragged) {
        DropSplit(int(arg));
        return 1;
    }
    return CRGuiList::OnNotify(code, arg);
}

bool CRGuiListQty::OnMouse(int type, int flags, int x, int y)
{
    if ((type == RGM_MOVE || type == RGM_LDOWN) && m_pRoot && !m_pRoot->GetMouseHandler() && GetCount() > 0) {
        const int left = m_x + static_cast<CRGuiLRowQty*>(GetChild(0))->ValueLeft() + m_nSplit;
        const RECT strip{left, m_y, left + m_pRoot->m_nScrollGap + 3, m_y + m_cy};
        if (strip.Contains(POINT{x, y})) {
            // The handler goes in on a mere move over the strip, before any button is pressed, and
            // is given CodeSplitDragged, the code OnNotify answers. ValueLeft depends only on the
            // root's margin, so the first row can stand for all.
            m_pRoot->SetMouseHandler(std::make_unique<CRGuiMsHndlrHDrag>(this, strip, CodeSplitDragged));
            return true;
        }
    }
    return CRGuiList::OnMouse(type, flags, x, y);
}
