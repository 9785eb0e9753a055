// The number, text, check and list editors of extension variables.
#include "panels/meas/ValueEdits.h"

#include "data/LkupLst.h"
#include "editing/tools/QckTkoMgr.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "foundation/CNum.h"
#include "foundation/MsgBox.h"
#include "foundation/Var.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "panels/bar/GuiCPnl.h"
#include "panels/meas/MeasHost.h"

#include <QRegularExpression>

// Shows the extension variables of a measurement as number, text, check and list fields and sends
// edits back. Loading reads the variable from the measurement's extension instance, with a missing
// measurement or instance giving an empty, unchecked or unselected field. Storing updates the
// field's own state first and then hands the value to the host's SetPnlValue, so the field does
// not write to the measurement itself. Number fields check text through their RExtNumVar, and they
// can also take a value from a quick takeoff, which ends in the same StoreText as typing.
RExtNumVar::~RExtNumVar() = default;

// Accepts an optional sign, then digits with an optional point, or a point followed by digits:
// "12.", "-0.5" and ".25" pass, while ".", "1e5" and "1,5" do not. Surrounding blanks are refused
// too, so callers trim first. On failure value is left as it was.
bool ParseTypedNumber(const QString& text, double& value)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(text).hasMatch())
        return false;
    value = RStrToD(text.toLatin1().constData());
    return true;
}

// Decimals are held within 0 to 15 and the measuring mode within 0 to 3, whatever the template
// says. The cast to the number item is made only after the type was checked; other items get mode
// 0.
CRExtItemNumVar::CRExtItemNumVar(const CSbvExtStdItem& item)
    : m_strName(item.Name), m_nDecimals(std::clamp(item.GetDec(), 0, 15)),
      m_nMeasMode(item.Type == CSbvExtStdItem::Number
                      ? std::clamp(static_cast<const CSbvExtStdItemNum&>(item).Incr, 0, 3)
                      : 0)
{
}

bool CRExtItemNumVar::CheckValue(const QString& text, QString* message) const
{
    double value = 0.0;
    if (!ParseTypedNumber(text, value)) {
        if (message)
            *message = QStringLiteral("\"%1\" is not a number").arg(text);
        return false;
    }
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Counts the characters after the point: "12.345" gives 6 - 2 - 1 = 3, too many for two
    // decimals. Trailing zeros count as well, so "1.50" is refused at one decimal, while "12." has
    // none and passes even at zero.
    if (point >= 0 && text.size() - point - 1 > m_nDecimals) {
        if (message)
            *message = QStringLiteral("\"%1\" has more than %2 decimal places").arg(text).arg(m_nDecimals);
        return false;
    }
    return true;
}

QString CRExtItemNumVar::FormatValue(double value) const
{
    return QString::fromLatin1(RFormatFixed(value, 0, m_nDecimals));
}

// An empty result can mean no measurement, no instance, a failed lookup or a blank value; callers
// cannot tell these apart.
QString ReadExtVarText(const CSbvDoxTko* tko, const QString& name)
{
    const CSbvExtInst* inst = tko ? tko->GetExtInst() : nullptr;
    QString text;
    CRVar value;
    if (inst && !inst->GetVarText(name, text, value))
        text.clear();
    return text;
}

namespace {

bool IsTab(int leftBy)
{
    return leftBy == CRGuiEdit::LeftTab || leftBy == CRGuiEdit::LeftShiftTab;
}

}  // namespace

// --- the number edit ----------------------------------------------------------------------------

CRGuiEditCPnlNum::CRGuiEditCPnlNum(std::unique_ptr<RExtNumVar> var, const CSbvDoxTko* tko)
    : m_pVar(std::move(var)), m_pTko(tko)
{
    m_nJustify = JUSTIFY_RIGHT;
    m_bTabStop = 1;
}

CRGuiEditCPnlNum::~CRGuiEditCPnlNum() = default;

// An empty value counts as invalid, which gives the field the warning colour. A change of validity
// alone also reports a change, since the colour depends on it.
bool CRGuiEditCPnlNum::LoadText(int flags)
{
    const QString text = ReadExtVarText(m_pTko, m_pVar->GetName());
    const int valid = !text.isEmpty() && m_pVar->CheckValue(text, nullptr) ? 1 : 0;
    const bool changed = text != m_strText || valid != m_bValid;
    m_strText = text;
    m_bValid = valid;
    return changed;
}

// A refusal returns before any member changes, so the field keeps its last text and nothing
// reaches the host.
bool CRGuiEditCPnlNum::StoreText(const QString& text, QString& message)
{
    RCPnlMeasHost& host = GetCPnlMeasHost();
    // Unchanged text is not checked or sent again, even if it is invalid; Enter still gives the
    // focus back.
    if (text == m_strText) {
        if (m_nLeftBy == LeftEnter)
            host.FocusBack();
        return true;
    }
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        message = QStringLiteral("Blank numeric value");
        return false;
    }
    if (!m_pVar->CheckValue(trimmed, &message))
        return false;
    m_bTabbed = IsTab(m_nLeftBy) ? 1 : 0;
    double value = 0.0;
    ParseTypedNumber(trimmed, value);
    // The field shows the value in the variable's own format, while the host gets the number
    // itself and not this text.
    m_strText = m_pVar->FormatValue(value);
    m_bValid = 1;
    CRVar number;
    number.SetDouble(value);
    host.SetPnlValue(m_pVar->GetName(), number, QString());
    return true;
}

QString CRGuiEditCPnlNum::GetDisplayText() const { return m_pQckTko ? m_strQuick : m_strText; }

// A running takeoff decides the colour first, then an invalid value, then the base class. The
// warning colour comes from the root, so it needs one.
void CRGuiEditCPnlNum::GetBackColor(const CRGui* element, COLORREF& color) const
{
    if (m_pQckTko) {
        // Light yellow while the measured value would be taken, light orange while it would not.
        color = m_bQuickValid ? RGB(255, 255, 128) : RGB(255, 192, 128);
        return;
    }
    if (!m_bValid && m_pRoot) {
        color = m_pRoot->m_colors[CRGuiRoot::ClrWarning];
        return;
    }
    CRGuiEdit::GetBackColor(element, color);
}

// From the moment m_pQckTko is set the field shows m_strQuick instead of its stored text; clearing
// that string keeps the result of an earlier takeoff from appearing.
void CRGuiEditCPnlNum::StartQuickTakeoff(int kind)
{
    EndQuickTakeoff();
    // The field is what the codes of message 1135 name.
    m_pQckTko = std::make_unique<CSbvQckTkoMgr>(static_cast<CRGui*>(this), kind);
    m_strQuick.clear();
    m_bQuickValid = 0;
    m_pQckTko->Start();
    GetCPnlMeasHost().FocusBack();
    Invalidate();
}

// Does nothing when none is running. Afterwards the field shows m_strText again.
void CRGuiEditCPnlNum::EndQuickTakeoff()
{
    if (!m_pQckTko)
        return;
    m_pQckTko->End();
    m_pQckTko.reset();
}

int CRGuiEditCPnlNum::OnNotify(int code, RGuiArg arg)
{
    switch (code) {
    case RGuiCode::ContextMenu: {
        if (!m_pRoot)
            return 1;
        const auto* at = reinterpret_cast<const POINT*>(arg);
        CRGuiMenuItem menu(CmdQckTkoPick, QStringLiteral("Get quantity from existing measurement"), 0);
        menu.AddSeparator();
        CRGuiMenuItem* quick = menu.AddItem(0, QStringLiteral("Quick takeoff"), 0);
        CRGuiMenuItem::AddToList(quick->m_pFirstChild, CmdQckTkoCount, QStringLiteral("Point Count"), 0);
        CRGuiMenuItem::AddToList(quick->m_pFirstChild, CmdQckTkoLength, QStringLiteral("Length"), 0);
        CRGuiMenuItem::AddToList(quick->m_pFirstChild, CmdQckTkoPerimeter, QStringLiteral("Perimeter"), 0);
        CRGuiMenuItem::AddToList(quick->m_pFirstChild, CmdQckTkoArea, QStringLiteral("Area"), 0);
        const int chosen = m_pRoot->TrackPopupMenu(&menu, at ? at->x : m_x, at ? at->y : m_y);
        // The ids run without a gap from 100 to 104, so subtracting the first gives the kind:
        // Length, 103, becomes 3. Any result outside the range starts nothing.
        if (chosen >= CmdQckTkoPick && chosen <= CmdQckTkoPerimeter)
            StartQuickTakeoff(chosen - CmdQckTkoPick);
        return 1;
    }
    case CSbvQckTkoMgr::CodeChanged:
        // A change reported when no takeoff is held any more is ignored.
        if (m_pQckTko) {
            m_strQuick = m_pQckTko->GetResult().trimmed();
            m_bQuickValid = !m_strQuick.isEmpty() && m_pVar->CheckValue(m_strQuick, nullptr) ? 1 : 0;
            Invalidate();
        }
        return 1;
    case CSbvQckTkoMgr::CodeDone:
    case CSbvQckTkoMgr::CodeCancel: {
        if (!m_pQckTko)
            return 1;
        // Copied while the takeoff still exists, as the manager is ended next and deleted further
        // down.
        const QString value = m_pQckTko->GetResult().trimmed();
        // Off the drawing windows before the value goes out, so that no click reaches it.
        m_pQckTko->End();
        if (code == CSbvQckTkoMgr::CodeDone) {
            // Makes StoreText treat the result like a value left with Tab: an unchanged value does
            // not send the focus away, and a changed one sets m_bTabbed.
            m_nLeftBy = LeftTab;
            QString message;
            if (!StoreText(value, message)) {
                RMessageBox(QStringLiteral("%1 (%2)").arg(message, value), MB_OK | MB_ICONEXCLAMATION);
                // After a refused result the field goes back to what the measurement holds, just
                // as it does after a cancel.
                LoadText(0);
            }
        } else {
            LoadText(0);
        }
        // The field shows the takeoff's text until this reset, so the repaint has to follow it.
        m_pQckTko.reset();
        // The field takes the focus only if no other element of the root holds it.
        if (m_pRoot && !m_pRoot->GetFocusElem())
            SetFocus(m_x, m_y);
        Invalidate();
        return 1;
    }
    default:
        return CRGuiEdit::OnNotify(code, arg);
    }
}

// --- the text edit ------------------------------------------------------------------------------

CRGuiEditCPnlTxt::CRGuiEditCPnlTxt(const QString& name, const CSbvDoxTko* tko) : m_strName(name), m_pTko(tko)
{
    m_nJustify = JUSTIFY_LEFT;
    m_bTabStop = 1;
}

bool CRGuiEditCPnlTxt::LoadText(int flags)
{
    const QString text = ReadExtVarText(m_pTko, m_strName);
    if (text == m_strText)
        return false;
    m_strText = text;
    return true;
}

// Unlike the number edit it takes any text as it is, blanks and an empty string included, and has
// no way to refuse.
bool CRGuiEditCPnlTxt::StoreText(const QString& text, QString& message)
{
    RCPnlMeasHost& host = GetCPnlMeasHost();
    if (text == m_strText) {
        if (m_nLeftBy == LeftEnter)
            host.FocusBack();
        return true;
    }
    m_strText = text;
    m_bTabbed = IsTab(m_nLeftBy) ? 1 : 0;
    CRVar value;
    value.SetStr(text);
    host.SetPnlValue(m_strName, value, QString());
    return true;
}

CRGuiChkCPnl::CRGuiChkCPnl(const QString& name, const CSbvDoxTko* tko) : m_strName(name), m_pTko(tko)
{
    LoadCheck(0);
}

// A missing instance or variable reads as unchecked. The number decides, not the text, so any
// value other than 0 checks the box.
bool CRGuiChkCPnl::LoadCheck(int)
{
    const CSbvExtInst* inst = m_pTko ? m_pTko->GetExtInst() : nullptr;
    QString text;
    CRVar value;
    const bool check = inst && inst->GetVarText(m_strName, text, value) && value.GetDouble() != 0;
    if (check == (m_bCheck != 0))
        return false;
    m_bCheck = check ? 1 : 0;
    return true;
}

bool CRGuiChkCPnl::SetCheck(bool check)
{
    // Setting the state it already has sends nothing to the host.
    if (check == (m_bCheck != 0))
        return true;
    m_bCheck = check ? 1 : 0;
    CRVar value;
    value.SetDouble(check ? 1 : 0);
    GetCPnlMeasHost().SetPnlValue(m_strName, value, QString());
    return true;
}

// --- the drop-down list -------------------------------------------------------------------------

CRGuiComboCPnlExt::CRGuiComboCPnlExt(const QString& name, const CSbvDoxTko* tko) : m_strName(name), m_pTko(tko)
{
    LoadValue(0);
}

CRGuiComboCPnlExt::~CRGuiComboCPnlExt() = default;

bool CRGuiComboCPnlExt::LoadValue(int)
{
    CRLkupLst& lookup = GetLookup();
    const int before = m_nSel;
    const int countBefore = lookup.GetCount();
    // The old text has to be fetched before the rows are cleared, because afterwards the index no
    // longer leads to it.
    const QString textBefore = GetItemText(m_nSel);
    lookup.Clear();
    const CSbvExtStdFmla* fmla = m_pTko ? m_pTko->GetExtStdFmla() : nullptr;
    const CSbvExtStdItem* item = fmla ? fmla->FindItem(m_strName) : nullptr;
    // Guards the cast below; an item of another type leaves the list without rows.
    if (item && item->Type == CSbvExtStdItem::Combo) {
        for (const CRComboRow& row : static_cast<const CSbvExtStdItemCmb*>(item)->Rows)
            lookup.AddItem(row.Val, &row.Desc);
    }
    // The instance holds the picked row's value; the first row of that value is shown.
    const CSbvExtInst* inst = m_pTko ? m_pTko->GetExtInst() : nullptr;
    QString text;
    CRVar value;
    // Without an instance or a value the index stays at -1, no selection, which GetBackColor shows
    // in the undetermined colour.
    int index = -1;
    if (inst && inst->GetVarText(m_strName, text, value))
        lookup.FindItem(value.GetStr(), &index);
    m_nSel = index;
    m_nCurSel = index;
    m_nFocusSel = index;
    return m_nSel != before || lookup.GetCount() != countBefore || GetItemText(m_nSel) != textBefore;
}

// With three rows the indexes 0 to 2 are taken and others refused. Choosing the row already
// selected sends its value again.
bool CRGuiComboCPnlExt::SelectItem(int index, QString&)
{
    if (index < 0 || index >= GetCount())
        return false;
    m_nSel = index;
    m_nCurSel = index;
    CRVar value;
    value.SetStr(GetItemValue(index));
    GetCPnlMeasHost().SetPnlValue(m_strName, value, GetItemText(index));
    return true;
}

void CRGuiComboCPnlExt::OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath)
{
    CRGuiComboDSrc::OnFocusChange(oldPath, newPath);
    // A choice browsed but never made does not stay on show.
    m_nCurSel = m_nSel;
    m_nFocusSel = m_nSel;
    Invalidate();
}

void CRGuiComboCPnlExt::GetBackColor(const CRGui* element, COLORREF& color) const
{
    if (m_nSel < 0) {
        color = RCPnlColors::Undetermined();
        return;
    }
    CRGuiComboDSrc::GetBackColor(element, color);
}

// Measures every row on each call, as a load may have changed the rows in between.
int CRGuiComboCPnlExt::GetMaxItemWidth()
{
    if (!m_pRoot)
        return 0;
    int widest = 0;
    for (int i = 0; i < GetCount(); ++i)
        widest = std::max(widest, int(m_pRoot->MeasureText(GetItemText(i), this).cx));
    return widest;
}
