// The measurement filter panel and its combos.
#include "panels/meas/GuiCPnlDoxFlt.h"

#include "foundation/MsgBox.h"
#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "model/records/BrkdnFlt.h"
#include "model/records/PnlBrkdn.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/meas/MeasHost.h"
#include "panels/meas/MeasRows.h"

namespace {

// Builds a measurement filter from a list of combos and gives it to the drawing window. Storing a
// creator or category combo posts a note that leads to ApplyFilter, which rebuilds the conditions
// from the rows, while the show/hide combo sets the mode through ApplyShowMode. GiveFilter then
// hands the filter to the host, or null when the mode is MatchAll. The filter object outlives the
// rows, so Reload can rebuild them and restore their choices from it.
const QString kBlank = QStringLiteral("<blank>");
enum : int { EventFilterShown = 12 };

// Puts two special items first: the empty one sets no condition and kBlank asks for measurements
// without a value. Codes A and B give "", "<blank>", "A", "B".
QStringList WithChoices(const QStringList& values)
{
    QStringList items{QString(), kBlank};
    items += values;
    return items;
}

}  // namespace

CRGuiComboFltText::CRGuiComboFltText(QStringList items, const QString& value, int code)
    : m_items(std::move(items)), m_strValue(value), m_nCode(code)
{
    m_bStoreOnChoice = 1;
    m_bTabStop = 1;
}

bool CRGuiComboFltText::LoadValue(int flags)
{
    // A value that is not among the items gives -1, so nothing is selected. The result is true
    // only if the selection moved.
    const int sel = m_items.indexOf(m_strValue);
    if (sel == m_nCurSel)
        return false;
    m_nCurSel = sel;
    return true;
}

void CRGuiComboFltText::StoreValue(const QString& value)
{
    m_strValue = value;
    // The note tells the panel to read its combos again; without a root the value is kept and no
    // note goes out.
    if (m_pRoot)
        m_pRoot->PostNotify(m_nCode, 0);
}

CRGuiComboCrBy::CRGuiComboCrBy(const QStringList& creators, const QString& value)
    : CRGuiComboFltText(WithChoices(creators), value, RDoxFltNote::Filter)
{
    m_nMaxRows = 20;
}

CRGuiComboDoxFlt::CRGuiComboDoxFlt(int catNumber, const QStringList& codes, const QString& value)
    : CRGuiComboFltText(WithChoices(codes), value, RDoxFltNote::Filter), m_nCat(catNumber)
{
    m_nMaxRows = 20;
}

CRGuiComboShowHide::CRGuiComboShowHide(int mode)
    : CRGuiComboFltText({QStringLiteral("----"), QStringLiteral("Show"), QStringLiteral("Hide")},
                        QString::number(mode), RDoxFltNote::ShowMode)
{
}

bool CRGuiComboShowHide::GetToolTipText(int, int, QString& text)
{
    text = QStringLiteral("Show/Hide measurements that match all the filters");
    return true;
}

// The value is the mode number as text, not an item's text, so it is converted to an index: "2"
// selects "Hide". The base class would look for "2" among the items and find nothing.
bool CRGuiComboShowHide::LoadValue(int flags)
{
    const int sel = m_strValue.toInt();
    if (sel == m_nCurSel)
        return false;
    m_nCurSel = sel;
    return true;
}

void CRGuiComboShowHide::StoreValue(const QString& value)
{
    CRGuiComboFltText::StoreValue(value);
}

// --- the panel ----------------------------------------------------------------------------------

CRGuiCPnlDoxFlt::CRGuiCPnlDoxFlt(CRCPnlSet& set)
    : CRGuiCPnl(set, RCPnlKind::DoxFlt, true, true), m_pCats(std::make_unique<CPnlBrkdnSet>()),
      m_pFilter(std::make_unique<CSbvBrkdnFlt>())
{
    m_pShowHide = AddNew<CRGuiComboShowHide>(0);
    AddTitleButton(BtnSelect, 54, QStringLiteral("Select the  measurements that match all the filters"));
    m_pList = AddNew<CRGuiListInp>();
    m_pList->m_dDescShare = 0.5;
}

// The flag limits the cleanup to a filter that this panel gave.
CRGuiCPnlDoxFlt::~CRGuiCPnlDoxFlt()
{
    // Once the panel is gone nothing could turn its filter off in the drawing, however the
    // panel went (moved within its bar, the bar's layout torn down).
    if (m_bFilterGiven)
        ClearDwgFilter();
}

bool CRGuiCPnlDoxFlt::Reload(int flags)
{
    RCPnlMeasHost& host = GetCPnlMeasHost();
    if (!host.HasFrame())
        return false;
    // Bit 0 keeps the categories already loaded; without it they are set up again for the current
    // project.
    const bool keepCats = (flags & 1) != 0;
    if (!keepCats)
        m_pCats->SetProject(host.GetCurProjId());
    const std::vector<RPnlBrkdnDox> doxels = host.GetFilterDoxels();
    // With no drawing window the categories get a null pointer, which differs from a window whose
    // list is empty.
    m_pCats->Refresh(keepCats, host.HasDwgWnd() ? &doxels : nullptr);
    ClearRows(*m_pList);
    const QString creator = m_pFilter->NoCreator ? kBlank : m_pFilter->Creator;
    auto row = std::make_unique<CRGuiLRowInp>(std::make_unique<CRGuiComboCrBy>(m_pCats->Creators(), creator));
    row->m_strDesc = QStringLiteral("Created by: ");
    m_pList->AddChild(std::move(row));
    for (const auto& cat : m_pCats->Cats()) {
        QStringList codes;
        for (const auto& code : cat->Codes())
            codes << code->Code;
        // Stays empty unless the filter has something for this category, and the empty text
        // matches the first item, no condition.
        QString value;
        if (m_pFilter->IsExcluded(cat->Number))
            value = kBlank;
        else
            m_pFilter->GetRequired(cat->Number, value);
        auto catRow = std::make_unique<CRGuiLRowInp>(std::make_unique<CRGuiComboDoxFlt>(cat->Number, codes, value));
        catRow->m_strDesc = QStringLiteral("%1: ").arg(cat->Desc);
        m_pList->AddChild(std::move(catRow));
    }
    return ReloadPanelList(*this, *m_pList, flags);
}

void CRGuiCPnlDoxFlt::SetSize(int width, int height)
{
    CRGuiCPnl::SetSize(width, height);
    // The constructor adds the combo, the select button and the list last and in that order. With
    // 7 children they are 4, 5 and 6, so adding another child after them would shift these
    // positions.
    const int combo = GetCount() - 3;
    // Measured once, when a root is first there; 0 means not measured yet.
    if (m_pRoot && m_nComboWidth == 0)
        m_nComboWidth = m_pRoot->MeasureText(QStringLiteral(" Show "), m_pShowHide).cx + m_pRoot->m_nDropBtnWidth +
                        m_pRoot->m_nTextMargin;
    const RCPnlMetrics& m = CPnlMetrics();
    const int rowHeight = m_pRoot ? m_pRoot->GetLineHeight() : m.title;
    // The left edge of the leftmost standard title button, relative to the panel; the combo ends
    // one spacing before it. With the button at 150, a spacing of 4 and a combo of 60, the combo
    // starts at 86.
    const int buttons = GetChild(CanMinimize() ? 2 : 1)->m_x - m_x;
    const int h = std::min(rowHeight, m.title);
    PlaceChild(combo, m_nComboWidth, h, buttons - m.spacing - m_nComboWidth, (m.title - h) / 2);
    PlaceTitleButton(combo + 1, 0);
    PlaceBody(combo + 2);
}

void CRGuiCPnlDoxFlt::OnBarNotify(int code, RGuiArg arg, const QString& text)
{
    if (code == RDoxFltNote::Filter)
        ApplyFilter();
    else if (code == RDoxFltNote::ShowMode)
        ApplyShowMode();
}

bool CRGuiCPnlDoxFlt::OnButton(int id, int row, bool shift)
{
    if (id != BtnSelect)
        return false;
    SelectMatching();
    return true;
}

void CRGuiCPnlDoxFlt::GiveFilter()
{
    RCPnlMeasHost& host = GetCPnlMeasHost();
    if (!host.HasDwgWnd())
        return;
    // MatchAll filters nothing, so the host gets null and m_bFilterGiven records that there is
    // nothing to take back.
    const bool give = m_pFilter->Mode != CSbvBrkdnFlt::MatchAll;
    host.SetDoxFilter(give ? m_pFilter.get() : nullptr);
    m_bFilterGiven = give;
    host.NotifyCtrlPanels(EventFilterShown);
}

void CRGuiCPnlDoxFlt::ApplyFilter()
{
    // Starts from no conditions, so that a combo set back to empty drops its old one.
    m_pFilter->Clear();
    for (int i = 0; i < m_pList->GetCount(); ++i) {
        CRGui* value = static_cast<CRGuiLRowInp*>(m_pList->GetChild(i))->GetValue();
        const QString text = static_cast<CRGuiComboFltText*>(value)->GetValueText();
        if (text.isEmpty())
            continue;
        // The cast tells category combos from the creator combo, which shares their base class.
        // Category 3 with "A1" requires that code, while "<blank>" in the creator row sets
        // NoCreator.
        if (auto* cat = dynamic_cast<CRGuiComboDoxFlt*>(value)) {
            if (text == kBlank)
                m_pFilter->SetExcluded(cat->m_nCat);
            else
                m_pFilter->SetRequired(cat->m_nCat, text);
        } else if (text == kBlank) {
            m_pFilter->NoCreator = 1;
        } else {
            m_pFilter->Creator = text;
        }
    }
    // In MatchAll mode the conditions are only stored; they reach the drawing once another mode is
    // chosen, though SelectMatching can use them before that.
    if (m_pFilter->Mode != CSbvBrkdnFlt::MatchAll)
        GiveFilter();
}

void CRGuiCPnlDoxFlt::ApplyShowMode()
{
    SetShowMode(m_pShowHide->GetValueText().toInt());
    GiveFilter();
}

// Keeps the filter and the combo in step, with the mode serving as the item's index. It gives the
// drawing nothing itself, so both callers follow it with GiveFilter.
void CRGuiCPnlDoxFlt::SetShowMode(int mode)
{
    m_pFilter->Mode = mode;
    m_pShowHide->m_nCurSel = mode;
    m_pShowHide->Invalidate();
}

void CRGuiCPnlDoxFlt::SelectMatching()
{
    if (!m_pFilter->IsActive()) {
        RMessageBox(QStringLiteral("You must set filters before showing or hiding\nthe filtered measurements and annotations"),
                    MB_OK, QString(), m_pRoot);
        return;
    }
    RCPnlMeasHost& host = GetCPnlMeasHost();
    if (!host.HasDwgWnd())
        return;
    // The matches have to be marked before the command is posted, since the command works on the
    // marks; a count of 0 ends with a message instead.
    if (host.MarkMatching(*m_pFilter) == 0) {
        RMessageBox(QStringLiteral("No measurements or annotations pass the filters"), MB_OK, QString(), m_pRoot);
        return;
    }
    host.PostDwgCommand(RMeasCmd::SelectMarked);
}

// Only the mode goes back; the conditions stay in the filter and in the rows, ready for the next
// choice of mode.
void CRGuiCPnlDoxFlt::ResetFilter()
{
    if (m_pFilter->Mode == CSbvBrkdnFlt::MatchAll)
        return;
    SetShowMode(CSbvBrkdnFlt::MatchAll);
    GiveFilter();
}

// Unlike GiveFilter, this does not notify the other panels. The flag is cleared even without a
// drawing window.
void CRGuiCPnlDoxFlt::ClearDwgFilter()
{
    RCPnlMeasHost& host = GetCPnlMeasHost();
    if (host.HasDwgWnd())
        host.SetDoxFilter(nullptr);
    m_bFilterGiven = false;
}
