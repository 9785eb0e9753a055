// The template editor's variable grid: records, cells and value elements.
#include "extensions/std/ExtGridFmla.h"

#include "extensions/std/ExtNumCheck.h"
#include "extensions/std/FmlaEditExtFmla.h"
#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkinElems.h"

#include "extensions/std/ExtGridScroll.h"

#include <algorithm>

namespace {

// Climbs from the element until a parent is a grid row, so it works for a cell and for a value
// element nested inside one. Gives -1 when the element sits in no row.
int RowRecord(const CRGui* element)
{
    for (const CRGui* at = element; at; at = at->GetParent()) {
        const CRGuiCont* parent = at->GetParent();
        if (parent && parent->IsGridRow())
            return static_cast<const CRGuiGRow*>(parent)->GetRecord();
    }
    return -1;
}

// Refuses the text typed into a row that has no variable behind it; returning false tells the
// caller that nothing was stored.
bool ShowReadOnlyFinalRow(const CRGui* cell, QString& message)
{
    (void)cell;
    message = QStringLiteral("Final Row is Read Only");
    return false;
}

// Shared by the edit cells: a fresh cell of the same class takes over the prototype's settings
// through CopyTo.
template <class Cell>
std::unique_ptr<CRGui> CloneEdit(const Cell& proto)
{
    auto made = std::make_unique<Cell>();
    proto.CopyTo(*made);
    return made;
}

}  // namespace

// --- record manager ---

CRGuiGRecMgrFmla::CRGuiGRecMgrFmla() = default;
CRGuiGRecMgrFmla::~CRGuiGRecMgrFmla() = default;

// Works on clones, so edits in the grid leave the template's own items alone. The old variables
// and names go first, so loading twice doesn't mix two templates.
void CRGuiGRecMgrFmla::Load(const CSbvExtStdFmla& std)
{
    DeleteVars();
    for (const auto& item : std.Items)
        m_vars.push_back(item->Clone());
    m_extra.clear();
    std.GetComputedNames(m_extra);
}

void CRGuiGRecMgrFmla::DeleteVars()
{
    m_vars.clear();
    m_nTopIndex = 0;
}

// Takes a visible row; GetVarAt takes an index into the whole list. With top index 5, row 2 is
// variable 7.
CSbvExtStdItem* CRGuiGRecMgrFmla::GetVar(int row) const { return GetVarAt(m_nTopIndex + row); }

CSbvExtStdItem* CRGuiGRecMgrFmla::GetVarAt(int index) const
{
    return index >= 0 && index < int(m_vars.size()) ? m_vars[size_t(index)].get() : nullptr;
}

// Compares addresses, not names, so only the very object held here is found; a clone of it gives
// -1.
int CRGuiGRecMgrFmla::IndexOf(const CSbvExtStdItem* var) const
{
    for (int i = 0; i < int(m_vars.size()); ++i) {
        if (m_vars[size_t(i)].get() == var)
            return i;
    }
    return -1;
}

int CRGuiGRecMgrFmla::InsertVar(std::unique_ptr<CSbvExtStdItem> var, int index)
{
    // An index equal to the count is a valid place and appends too; anything outside the range is
    // turned into that.
    if (index < 0 || index > int(m_vars.size()))
        index = int(m_vars.size());
    m_vars.insert(m_vars.begin() + index, std::move(var));
    return index;
}

// The variable ends at index to: with A B C D, moving 3 to 1 gives A D B C. The object itself
// stays at its address, so pointers to it remain valid.
void CRGuiGRecMgrFmla::MoveVar(int from, int to)
{
    const int n = int(m_vars.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    // Ownership is taken out before the erase, which would otherwise destroy the variable.
    std::unique_ptr<CSbvExtStdItem> moved = std::move(m_vars[size_t(from)]);
    m_vars.erase(m_vars.begin() + from);
    m_vars.insert(m_vars.begin() + to, std::move(moved));
}

void CRGuiGRecMgrFmla::ScrollToShow(int index) { m_nTopIndex = ExtTopToShow(m_nTopIndex, m_nVisRows, index); }

// With variables A, B, C and var at C, the list is the empty entry, A, B. A variable that isn't in
// the grid never ends the loop, so then it gets the names of all variables.
QStringList CRGuiGRecMgrFmla::GetNamesBefore(const CSbvExtStdItem* var) const
{
    QStringList names{QString()};
    for (const auto& own : m_vars) {
        if (own.get() == var)
            break;
        names << own->Name;
    }
    return names;
}

// The list holds plain pointers to variables that m_vars still owns; use it only while none of
// them is deleted.
CSbvExtItemList CRGuiGRecMgrFmla::ItemList() const
{
    CSbvExtItemList list;
    for (const auto& var : m_vars)
        list.push_back(var.get());
    return list;
}

void CRGuiGRecMgrFmla::SetNameColour(const QString& name, COLORREF colour)
{
    // The name table keeps pointers, and null there means no entry. Adding 1 keeps black, colour
    // 0, apart from that: it is stored as 1, and NameColour subtracts the 1 again.
    SetName(name, reinterpret_cast<void*>(std::intptr_t(colour) + 1));
    // Counts calls, not distinct names; HasNameColours only asks whether it is zero.
    ++m_colours;
}

long long CRGuiGRecMgrFmla::NameColour(const QString& name) const
{
    const void* value = LookupName(name);
    return value ? (long long)(reinterpret_cast<std::intptr_t>(value) - 1) : -1;
}

// Table and counter are reset together, since the Name cells look up a colour only while the
// counter isn't zero.
void CRGuiGRecMgrFmla::ClearNameColours()
{
    ClearNames();
    m_colours = 0;
}

void CRGuiGRecMgrFmla::DeleteRecord(int row)
{
    // From visible row to list index; a row past the last variable is ignored.
    const int index = m_nTopIndex + row;
    if (index < 0 || index >= int(m_vars.size()))
        return;
    m_vars.erase(m_vars.begin() + index);
    // Runs after the erase because it needs the new record count.
    m_nTopIndex = ExtTopAfterDelete(m_nTopIndex, m_nVisRows, GetRecordCount());
}

// Null both for an element outside a grid and for a grid with another kind of record manager.
CRGuiGRecMgrFmla* FmlaRecMgrOf(const CRGui* element)
{
    CRGuiGrid* grid = FindGrid(const_cast<CRGui*>(element));
    return grid ? dynamic_cast<CRGuiGRecMgrFmla*>(grid->GetRecMgr()) : nullptr;
}

// The cells and value elements keep no pointer to their variable but look it up here on each use,
// so they follow the row when variables are moved, inserted or deleted. With no variable the
// result is null and index becomes -1.
CSbvExtStdItem* FmlaVarOf(const CRGui* element, int* index)
{
    CRGuiGRecMgrFmla* records = FmlaRecMgrOf(element);
    const int record = RowRecord(element);
    CSbvExtStdItem* var = records ? records->GetVarAt(record) : nullptr;
    if (index)
        *index = var ? record : -1;
    return var;
}

// --- Name, Description and Hide cells ---

std::unique_ptr<CRGui> CRGuiColEditFmlaName::Clone() const { return CloneEdit(*this); }

void CRGuiColEditFmlaName::GetBackColor(const CRGui* element, COLORREF& color) const
{
    if (m_bReadOnly)
        color = kExtReadOnlyGrey;
    else
        CRGuiEdit::GetBackColor(element, color);
}

// A name that has a colour is drawn with it through the root; in the other cases the normal edit
// painting runs. Colour 0 is black and counts as a colour, hence the test for >= 0.
void CRGuiColEditFmlaName::Paint(const RECT& clip)
{
    CRGuiGRecMgrFmla* records = FmlaRecMgrOf(this);
    const CSbvExtStdItem* var = FmlaVarOf(this);
    if (m_pRoot && records && var && records->HasNameColours()) {
        const long long colour = records->NameColour(var->Name);
        if (colour >= 0) {
            m_pRoot->DrawEdit(this, COLORREF(colour));
            return;
        }
    }
    CRGuiEdit::Paint(clip);
}

bool CRGuiColEditFmlaName::LoadText(int)
{
    const CSbvExtStdItem* var = FmlaVarOf(this);
    const QString text = var ? var->Name : QString();
    // The name is locked for a required variable and in a row without one. The flag is set on each
    // load because the same cell can come to show another record.
    m_bReadOnly = !var || var->Req;
    const bool changed = text != m_strText;
    m_strText = text;
    return changed;
}

bool CRGuiColEditFmlaName::StoreText(const QString& text, QString& message)
{
    CSbvExtStdItem* var = FmlaVarOf(this);
    if (!var)
        return ShowReadOnlyFinalRow(this, message);
    // Leaving the name as it was skips the validation, so a stored name can't trap the user in the
    // cell.
    if (text == var->Name)
        return true;
    if (!ValidateVarName(text, message))
        return false;
    var->Name = text;
    m_strText = text;
    // Only an empty description is filled; one that the user has typed is kept when the name
    // changes later.
    if (var->Desc.isEmpty()) {
        var->Desc = text;
        // The row's Description cell shows the name it took.
        if (CRGuiCont* row = GetParent()) {
            for (int i = 0; i < row->GetCount(); ++i) {
                if (auto* desc = dynamic_cast<CRGuiColEditFmlaDesc*>(row->GetChild(i))) {
                    desc->Reload(0);
                    desc->Invalidate();
                }
            }
        }
    }
    return true;
}

bool CRGuiColEditFmlaName::IsEditOnDemand() { return GetGridEditF2() != 0; }

std::unique_ptr<CRGui> CRGuiColEditFmlaDesc::Clone() const { return CloneEdit(*this); }

void CRGuiColEditFmlaDesc::GetBackColor(const CRGui* element, COLORREF& color) const
{
    if (m_bReadOnly)
        color = kExtReadOnlyGrey;
    else
        CRGuiEdit::GetBackColor(element, color);
}

// Only a row without a variable is read-only here; the description of a required variable may be
// edited, unlike its name.
bool CRGuiColEditFmlaDesc::LoadText(int)
{
    const CSbvExtStdItem* var = FmlaVarOf(this);
    const QString text = var ? var->Desc : QString();
    m_bReadOnly = !var;
    const bool changed = text != m_strText;
    m_strText = text;
    return changed;
}

bool CRGuiColEditFmlaDesc::StoreText(const QString& text, QString& message)
{
    CSbvExtStdItem* var = FmlaVarOf(this);
    if (!var)
        return ShowReadOnlyFinalRow(this, message);
    var->Desc = text;
    m_strText = text;
    return true;
}

bool CRGuiColEditFmlaDesc::IsEditOnDemand() { return GetGridEditF2() != 0; }

CRGuiColChkFmlaHide::CRGuiColChkFmlaHide() { m_nJustify = JUSTIFY_CENTER; }

// CloneEdit would do the same job; the copy is made by hand with the same two steps.
std::unique_ptr<CRGui> CRGuiColChkFmlaHide::Clone() const
{
    auto made = std::make_unique<CRGuiColChkFmlaHide>();
    CopyTo(*made);
    return made;
}

void CRGuiColChkFmlaHide::GetBackColor(const CRGui* element, COLORREF& color) const
{
    if (m_bReadOnly)
        color = kExtReadOnlyGrey;
    else
        CRGuiChkBox::GetBackColor(element, color);
}

bool CRGuiColChkFmlaHide::LoadCheck(int)
{
    const CSbvExtStdItem* var = FmlaVarOf(this);
    // Only formulas and the kind's own variables may be hidden.
    const bool editable = var && (var->Type == CSbvExtStdItem::Formula || var->Req);
    // A Hide flag on a variable that may not be hidden shows as unchecked, but the variable's flag
    // itself isn't touched.
    const int check = editable && var->Hide ? 1 : 0;
    // Compared before the members are overwritten. A change of the read-only state alone counts
    // too, since it changes the background.
    const bool changed = check != m_bCheck || int(!editable) != m_bReadOnly;
    m_bReadOnly = editable ? 0 : 1;
    m_bCheck = check;
    m_bFocusCheck = check;
    return changed;
}

bool CRGuiColChkFmlaHide::SetCheck(bool check)
{
    CSbvExtStdItem* var = FmlaVarOf(this);
    // m_bReadOnly comes from the last LoadCheck, which decides whether this variable may be
    // hidden.
    if (!var || m_bReadOnly)
        return false;
    var->Hide = check ? 1 : 0;
    m_bCheck = var->Hide;
    return true;
}

// --- the Default/Formula cell ---

CRGuiColEditFmlaVal::CRGuiColEditFmlaVal(const QString& stdId, CRFmlaEditExtFmla* edit) : m_stdId(stdId), m_edit(edit)
{
}

// The clone gets the same edit pointer, so the formula cells of a grid share one edit. It starts
// with HeldNone and no children; its first Reload with a variable builds the value element.
std::unique_ptr<CRGui> CRGuiColEditFmlaVal::Clone() const
{
    auto made = std::make_unique<CRGuiColEditFmlaVal>(m_stdId, m_edit);
    CopyTo(*made);
    return made;
}

// Grey marks a cell that holds no value element, going by m_held instead of a read-only flag.
void CRGuiColEditFmlaVal::GetBackColor(const CRGui* element, COLORREF& color) const
{
    if (m_held == HeldNone)
        color = kExtReadOnlyGrey;
    else
        CRGuiCont::GetBackColor(element, color);
}

// Replaces the children to suit the type. Child 0 is the value element and child 1 the properties
// button; SetSize relies on that order.
void CRGuiColEditFmlaVal::Rebuild(int type)
{
    // Removed from the end, so the indexes of the remaining children don't shift.
    while (GetCount() > 0)
        RemoveChild(GetCount() - 1);
    m_held = type;
    std::unique_ptr<CRGui> value;
    switch (type) {
    case CSbvExtStdItem::CheckBox: value = std::make_unique<CRGuiChkFmlaVal>(); break;
    case CSbvExtStdItem::Formula: value = std::make_unique<CRGuiEditExtValFmla>(m_edit); break;
    case CSbvExtStdItem::Number: value = std::make_unique<CRGuiEditExtValNum>(); break;
    case CSbvExtStdItem::Combo: value = std::make_unique<CRGuiComboExtDflt>(); break;
    case CSbvExtStdItem::Text: value = std::make_unique<CRGuiEditExtValTxt>(); break;
    // Leaves the cell empty, without even the button, and records that in m_held.
    default: m_held = HeldNone; return;
    }
    value->m_bTabStop = 1;
    AddChild(std::move(value));
    AddChild(std::make_unique<CRGuiBtnSbv2Img>(CmdProps, 0, 1));
    // The new children have no place yet, so the cell's present size and origin are applied again
    // to lay them out.
    SetSize(m_cx, m_cy);
    SetOrigin(m_x, m_y);
}

// Compares the variable's type with the type the children were built for, and rebuilds only when
// they differ. Scrolling a check box variable into a row that showed a number does this.
bool CRGuiColEditFmlaVal::Reload(int flags)
{
    const CSbvExtStdItem* var = FmlaVarOf(this);
    const int type = var ? var->Type : int(HeldNone);
    bool changed = false;
    if (type != m_held) {
        Rebuild(type);
        changed = true;
    }
    // The base call stands first so that it always runs: the other way round, a rebuilt cell would
    // skip loading its new children.
    return CRGuiCont::Reload(flags) || changed;
}

// The button takes the right edge and the value element the rest. With a cell of 120 by 20 and a
// button of 16 by 16, the button goes to x 104, y 2 and the value is 104 wide.
void CRGuiColEditFmlaVal::SetSize(int width, int height)
{
    m_cx = width;
    m_cy = height;
    // Without both children, only the size is remembered; Rebuild uses it later.
    if (GetCount() < 2)
        return;
    CRGui* button = GetChild(1);
    button->SetSize(height, height);
    // The size is read back from the button and cut to the cell, so the value's width can't become
    // negative in a very narrow column.
    const int bw = std::min(button->m_cx, width);
    const int bh = std::min(button->m_cy, height);
    PlaceChild(1, bw, bh, width - bw, (height - bh) / 2);
    PlaceChild(0, width - bw, height, 0, 0);
}

// Handles only the properties button; other codes and commands go to the base class. The opener
// edits the variable in place and gets only the names standing before it.
int CRGuiColEditFmlaVal::OnNotify(int code, RGuiArg arg)
{
    if (code != RGuiCode::Command || arg != CmdProps)
        return CRGuiCont::OnNotify(code, arg);
    CRGuiGRecMgrFmla* records = FmlaRecMgrOf(this);
    CSbvExtStdItem* var = FmlaVarOf(this);
    if (!records || !var || !records->m_openProps)
        return 1;
    // Only a reported change reloads the cell, which also swaps the value element if the
    // variable's type is now another.
    if (records->m_openProps(m_stdId, *var, records->GetNamesBefore(var)))
        Reload(0);
    Invalidate();
    return 1;
}

// --- value elements ---

bool CRGuiChkFmlaVal::LoadCheck(int)
{
    // The cast gives null for a variable of another type as well as for none, and the box then
    // shows unchecked.
    const auto* var = dynamic_cast<const CSbvExtStdItemChk*>(FmlaVarOf(this));
    const int check = var && var->Dflt ? 1 : 0;
    const bool changed = check != m_bCheck;
    m_bCheck = check;
    m_bFocusCheck = check;
    return changed;
}

bool CRGuiChkFmlaVal::SetCheck(bool check)
{
    auto* var = dynamic_cast<CSbvExtStdItemChk*>(FmlaVarOf(this));
    if (!var)
        return false;
    var->Dflt = check ? 1 : 0;
    m_bCheck = var->Dflt;
    return true;
}

bool CRGuiEditExtValNum::LoadText(int)
{
    const auto* var = dynamic_cast<const CSbvExtStdItemNum*>(FmlaVarOf(this));
    const QString text = var ? var->Dflt : QString();
    const bool changed = text != m_strText;
    m_strText = text;
    return changed;
}

// Stores the trimmed text, not the number, so the user's way of writing it is kept. An empty
// default is allowed and skips both checks. Text that isn't a number is refused; a number outside
// the variable's properties may be kept if the user agrees.
bool CRGuiEditExtValNum::StoreText(const QString& text, QString& message)
{
    auto* var = dynamic_cast<CSbvExtStdItemNum*>(FmlaVarOf(this));
    if (!var)
        return false;
    if (text == var->Dflt)
        return true;
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        double value = 0.0;
        if (!ReadExtDecimal(trimmed, value)) {
            message = QStringLiteral("Invalid numeric default");
            return false;
        }
        QString why;
        if (!var->CheckValue(trimmed, why)) {
            const QString ask = QString::asprintf(
                "Default value does not match the value properties:\n    %s\n Do you want to use it anyway?",
                qUtf8Printable(why));
            // No is the preselected answer. The message is cleared on refusal because the user has
            // already seen the reason in the question.
            if (RMessageBox(ask, MB_YESNO | MB_DEFBUTTON2, {}, m_pRoot) != IDYES) {
                message.clear();
                return false;
            }
        }
    }
    var->Dflt = trimmed;
    m_strText = trimmed;
    return true;
}

bool CRGuiEditExtValNum::IsEditOnDemand() { return GetGridEditF2() != 0; }

bool CRGuiEditExtValTxt::LoadText(int)
{
    const auto* var = dynamic_cast<const CSbvExtStdItemTxt*>(FmlaVarOf(this));
    const QString text = var ? var->Dflt : QString();
    const bool changed = text != m_strText;
    m_strText = text;
    return changed;
}

// Text that equals the stored default is left alone; other text is stored without its outer
// blanks, so " abc " becomes "abc".
bool CRGuiEditExtValTxt::StoreText(const QString& text, QString&)
{
    auto* var = dynamic_cast<CSbvExtStdItemTxt*>(FmlaVarOf(this));
    if (!var)
        return false;
    if (text != var->Dflt) {
        var->Dflt = text.trimmed();
        m_strText = var->Dflt;
    }
    return true;
}

bool CRGuiEditExtValTxt::IsEditOnDemand() { return GetGridEditF2() != 0; }

QString CRGuiComboExtDflt::GetItemText(int index) const
{
    return index >= 0 && index < int(m_items.size()) ? m_items[size_t(index)].first : QString();
}

QString CRGuiComboExtDflt::GetItemValue(int index) const
{
    return index >= 0 && index < int(m_items.size()) ? m_items[size_t(index)].second : QString();
}

// Entry 0 stands for no default, and the variable's rows follow in their order, so row index 1 is
// entry 2. The list is rebuilt on each load to pick up rows changed in the property dialog.
bool CRGuiComboExtDflt::LoadValue(int)
{
    const auto* var = dynamic_cast<const CSbvExtStdItemCmb*>(FmlaVarOf(this));
    m_items.clear();
    m_items.emplace_back(QStringLiteral(" <no default>"), QString());
    int sel = 0;
    if (var) {
        for (const CRComboRow& row : var->Rows)
            m_items.emplace_back(row.Desc, row.Val);
        // The + 1 steps over the entry for no default.
        sel = var->Dflt.isEmpty() ? 0 : var->FindRow(var->Dflt) + 1;
    }
    const bool changed = sel != m_nCurSel;
    m_nCurSel = sel;
    return changed;
}

bool CRGuiComboExtDflt::SelectItem(int index, QString& message)
{
    if (index < 0 || index >= int(m_items.size()))
        return false;
    auto* var = dynamic_cast<CSbvExtStdItemCmb*>(FmlaVarOf(this));
    if (!var)
        return false;
    // The variable is given the description shown in the list, not the row's value.
    var->SetDfltText(m_items[size_t(index)].first);
    m_nCurSel = index;
    Invalidate();
    return true;
}

// Goes from the value back to its description. When several rows share a value, the first one is
// taken; an unknown value changes nothing.
void CRGuiComboExtDflt::StoreValue(const QString& value)
{
    auto* var = dynamic_cast<CSbvExtStdItemCmb*>(FmlaVarOf(this));
    if (!var)
        return;
    for (const auto& [text, code] : m_items) {
        if (code == value) {
            var->SetDfltText(text);
            return;
        }
    }
}

// --- the formula cell ---

CRGuiEditExtValFmla::CRGuiEditExtValFmla(CRFmlaEditExtFmla* edit) : m_edit(edit) { m_bTabStop = 1; }

// The edit outlives this cell and may by now serve another one, so it is detached and hidden only
// if it still points here. Otherwise it would keep a pointer to a deleted cell.
CRGuiEditExtValFmla::~CRGuiEditExtValFmla()
{
    if (m_edit && m_edit->GetCell() == this) {
        m_edit->Attach(nullptr);
        m_edit->hide();
    }
}

void CRGuiEditExtValFmla::Paint(const RECT&)
{
    if (!m_pRoot)
        return;
    const auto* var = dynamic_cast<const CSbvExtStdItemFmla*>(FmlaVarOf(this));
    COLORREF back = RGB(255, 255, 255);
    GetBackColor(this, back);
    m_pRoot->FillRect(GetRect(), back);
    // The leading blank keeps the formula off the cell's left edge.
    if (var)
        DrawText(GetRect(), JUSTIFY_LEFT, QLatin1Char(' ') + var->Fmla, false);
}

void CRGuiEditExtValFmla::PlaceEdit()
{
    if (!m_edit)
        return;
    const RECT r = GetRect();
    // One pixel is left free on each side and the size never drops below 1. A cell from 10, 20 to
    // 110, 38 puts the edit at 11, 21 with 98 by 16.
    const QRect want(r.left + 1, r.top + 1, std::max(1, int(r.right - r.left - 2)), std::max(1, int(r.bottom - r.top - 2)));
    if (m_edit->geometry() != want)
        m_edit->setGeometry(want);
}

bool CRGuiEditExtValFmla::SetFocus(int, int)
{
    if (!m_pRoot)
        return false;
    // The cell already has the grid's focus, so only the keyboard focus goes back to the edit;
    // false says that the grid's focus didn't move.
    if (IsFocus()) {
        if (m_edit)
            m_edit->setFocus();
        return false;
    }
    return m_pRoot->SetFocusElem(this, false);
}

// Shows the shared edit over the cell when it gains the focus and takes it away when it loses it.
// m_attached makes each step run once per change. The formula isn't stored here but earlier, in
// CanLeave.
void CRGuiEditExtValFmla::OnFocusChange(const RGuiPath&, const RGuiPath&)
{
    if (!m_edit)
        return;
    if (IsFocus() && !m_attached) {
        m_attached = 1;
        PlaceEdit();
        m_edit->show();
        m_edit->raise();
        m_edit->setFocus();
        m_edit->Attach(this);
    } else if (!IsFocus() && m_attached) {
        m_attached = 0;
        // Read before hide(), because a hidden widget loses the keyboard focus and the answer
        // would then be false.
        const bool hadKeys = m_edit->hasFocus();
        // Another formula cell may have attached the edit already; then it must not be detached
        // from that one.
        if (m_edit->GetCell() == this)
            m_edit->Attach(nullptr);
        m_edit->hide();
        // The root takes the keys only if the edit had them, so focus that has gone to another
        // widget isn't pulled back.
        if (hadKeys && m_pRoot)
            m_pRoot->setFocus();
    }
    Invalidate();
}

bool CRGuiEditExtValFmla::OnMouse(int type, int flags, int x, int y)
{
    // The first click only moves the focus here, which brings up the edit; the click is used up by
    // that.
    if (type == RGM_LDOWN && !IsFocus()) {
        SetFocus(x, y);
        return true;
    }
    return CRGui::OnMouse(type, flags, x, y);
}

// Checks and stores the formula before the focus may go. Text that doesn't parse leaves the
// variable unchanged, shows the message and keeps the user in the edit. Without an attached edit
// or a formula variable there is nothing to store, and leaving is allowed.
bool CRGuiEditExtValFmla::CanLeave()
{
    if (!m_attached || !m_edit || m_edit->GetCell() != this)
        return true;
    auto* var = dynamic_cast<CSbvExtStdItemFmla*>(FmlaVarOf(this));
    if (!var)
        return true;
    QString message;
    if (m_edit->ParseText(message)) {
        var->Fmla = m_edit->GetText();
        return true;
    }
    RMessageBox(message.isEmpty() ? QStringLiteral("Invalid formula") : message, MB_OK, {}, m_pRoot);
    m_edit->setFocus();
    return false;
}

void CRGuiEditExtValFmla::CommitValue()
{
    if (m_attached && m_edit)
        m_edit->Attach(this);
}

bool CRGuiEditExtValFmla::Reload(int)
{
    // Attaching again brings the stored formula into an open edit, for instance after the property
    // dialog has changed it; text typed but not yet stored is replaced.
    if (m_attached && m_edit && m_edit->GetCell() == this)
        m_edit->Attach(this);
    Invalidate();
    return false;
}

// The edit is a separate widget and doesn't move with the cell, so both this and SetOrigin have to
// place it again while it is attached.
void CRGuiEditExtValFmla::SetSize(int width, int height)
{
    m_cx = width;
    m_cy = height;
    if (m_attached)
        PlaceEdit();
}

void CRGuiEditExtValFmla::SetOrigin(int x, int y)
{
    CRGui::SetOrigin(x, y);
    if (m_attached)
        PlaceEdit();
}

// Gives the whole formula, which the column may be too narrow to show; an empty one gets no tip.
bool CRGuiEditExtValFmla::GetToolTipText(int, int, QString& text)
{
    const auto* var = dynamic_cast<const CSbvExtStdItemFmla*>(FmlaVarOf(this));
    if (!var || var->Fmla.isEmpty())
        return false;
    text = var->Fmla;
    return true;
}

// --- the grid ---

void BuildFmlaGrid(CRGuiGrid& grid, std::unique_ptr<CRGuiGRecMgrFmla> records, const QString& stdId,
                   CRFmlaEditExtFmla* edit)
{
    grid.SetRecMgr(std::move(records));
    auto name = std::make_unique<CRGuiColEditFmlaName>();
    name->m_bTabStop = 1;
    auto desc = std::make_unique<CRGuiColEditFmlaDesc>();
    desc->m_bTabStop = 1;
    auto hide = std::make_unique<CRGuiColChkFmlaHide>();
    hide->m_bTabStop = 1;
    // The edit passed here reaches each formula cell through Clone and Rebuild. The grid doesn't
    // own it.
    auto value = std::make_unique<CRGuiColEditFmlaVal>(stdId, edit);
    value->m_bTabStop = 1;
    grid.AddColumn(QStringLiteral("Variable Name"), std::move(name));
    grid.AddColumn(QStringLiteral("Variable Description"), std::move(desc));
    grid.AddColumn(QStringLiteral("Hide"), std::move(hide));
    grid.AddColumn(QStringLiteral("Default/Formula"), std::move(value));
    // Shows the columns in the order they were added; the indexes 0 to 3 must match the four
    // AddColumn calls.
    for (int c = 0; c < 4; ++c)
        grid.AppendDisplayedColumn(c);
}
