// The issue properties dialog's elements: the heading and activity containers with their
// labels and layout, and the buttons of assigned drawings and measurements.
#include "panels/dialogs/DlgIssProp.h"

#include "foundation/ClipText.h"
#include "foundation/Font.h"
#include "guikit/GuiCombo.h"
#include "guikit/GuiDropTarget.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkin.h"
#include "model/doxels/DoxClip.h"
#include "stores/SbvProjDBMgr.h"

#include <QCursor>

#include <algorithm>
#include <vector>

namespace {

namespace F = RIssPropField;

// Builds and lays out the parts of the issue properties dialog: one heading and one part for each
// activity. A part's children are its fixed fields, note last, followed by the assignment buttons,
// and m_nFields marks the border between them. RebuildButtons replaces the buttons from the
// issue's data, and SetSize must then place them, since it counts the children again and sets the
// height from the text and the buttons. Clicks, deletions and drops are handed to the dialog
// manager, which owns the issue.
constexpr int kPad = 4;
constexpr int kBand = 5;   // above an activity
constexpr int kGap = 8;    // between the two fields of a row
constexpr int kMenuDelete = 1;

QString LabelOf(int field)
{
    switch (field) {
    case F::CrName:
    case F::ActCrName: return QStringLiteral("Created By :");
    case F::Status: return QStringLiteral("Status :");
    case F::PostTime:
    case F::ActPostTime: return QStringLiteral("Posted :");
    case F::Desc: return QStringLiteral("Title :");
    default: return {};
    }
}

std::unique_ptr<CRGui> MakeField(int field, int activity)
{
    // The ID combines field and activity number, so the same field in two activities has different
    // IDs; FieldOf takes the field out again in SetSize.
    const int id = F::Make(field, activity);
    if (field == F::Status) {
        auto combo = std::make_unique<CRGuiComboDSrc>(id);
        combo->m_bStoreOnChoice = 1;
        combo->m_bTabStop = 1;
        return combo;
    }
    auto edit = std::make_unique<CRGuiEditDSrc>(id);
    edit->m_bTabStop = 1;
    // Only the two note fields take several lines; SetSize gives them their extra height.
    if (field == F::Note || field == F::ActNote)
        edit->m_bMultiLine = 1;
    return edit;
}

}  // namespace

// --- assignment buttons -----------------------------------------------------------------------

CRGuiBtnIssAsn::CRGuiBtnIssAsn(CRGuiDlgMgrIssProp& mgr, int kind, const QString& targetId, const QString& desc,
                               const QString& view)
    : CRGuiBtn(0), m_nKind(kind), m_strDesc(desc.isEmpty() ? QStringLiteral("[No Description]") : desc),
      m_strView(view), m_strTarget(targetId), m_mgr(mgr)
{
    SetFont(std::make_unique<CRFont>(QStringLiteral("Arial"), 9, false, false, true));
    const QCursor hand(Qt::PointingHandCursor);
    SetCursor(&hand);
}

// Index into the skin's cells; Paint uses it both for the width of the picture and for drawing it.
int CRGuiBtnIssAsn::CellOfKind() const
{
    switch (m_nKind) {
    case KindDwg: return 17;
    case KindTko: return 18;
    default: return 19;
    }
}

void CRGuiBtnIssAsn::Paint(const RECT&)
{
    if (!m_pRoot)
        return;
    const RECT r = GetRect();
    m_pRoot->FillBackground(r);
    const RECT& cell = GetGuiSkin().m_cells[CellOfKind()];
    const int cw = cell.right - cell.left;
    const RECT pic{r.left, r.top, r.left + cw, r.bottom};
    GetGuiSkin().DrawCellInRoot(CellOfKind(), pic, m_pRoot);
    // Measurements stand under their drawing, indented.
    const RECT text{pic.right + 3, r.top, r.right, r.bottom};
    m_pRoot->DrawText(text, JUSTIFY_LEFT, GetFontIndex(), m_bHot ? RGB(200, 0, 0) : RGB(0, 0, 192), m_strDesc, false);
    if (IsFocus())
        m_pRoot->DrawOutline(r, RGB(0, 0, 0));
}

// The requested height is ignored: a button is one text line high, the same step that the
// container uses to stack the buttons.
void CRGuiBtnIssAsn::SetSize(int width, int)
{
    m_cx = width;
    m_cy = m_pRoot ? m_pRoot->GetLineHeight() : 20;
}

void CRGuiBtnIssAsn::Click() { m_mgr.ShowTarget(*this); }

int CRGuiBtnIssAsn::OnNotify(int code, RGuiArg arg)
{
    // Without m_bDeletable there is no menu, and the code goes to the base class like any other.
    if (code != RGuiCode::ContextMenu || !m_bDeletable || !m_pRoot)
        return CRGuiBtn::OnNotify(code, arg);
    const POINT* at = reinterpret_cast<const POINT*>(arg);
    CRGuiMenuItem menu(kMenuDelete, QStringLiteral("Delete assignment"), 0);
    // Without a mouse position the menu opens at the button's own corner.
    if (m_pRoot->TrackPopupMenu(&menu, at ? at->x : m_x, at ? at->y : m_y) == kMenuDelete)
        m_mgr.RequestRemoveAsn(m_strTarget);
    return 1;
}

bool CRGuiBtnIssAsn::GetToolTipText(int, int, QString& text)
{
    text = m_strDesc;
    return true;
}

// --- heading and activities -------------------------------------------------------------------

CRGuiContIssPart::CRGuiContIssPart(CRGuiDlgMgrIssProp& mgr, int activity) : m_mgr(mgr), m_nActivity(activity)
{
    // A negative activity stands for the heading. The order in both lists is fixed: SetSize places
    // the fields by index, and GetNoteField expects the note to be the last.
    if (activity < 0) {
        for (int field : {F::CrName, F::Status, F::PostTime, F::Desc, F::Note})
            AddField(MakeField(field, activity));
    } else {
        for (int field : {F::ActCrName, F::ActPostTime, F::ActNote})
            AddField(MakeField(field, activity));
    }
}

void CRGuiContIssPart::AddField(std::unique_ptr<CRGui> field)
{
    AddChild(std::move(field));
    // Counts fields only. Buttons are added with AddChild directly, so they stay beyond this
    // count.
    ++m_nFields;
}

CRGui* CRGuiContIssPart::GetNoteField() const { return m_nFields > 0 ? GetChild(m_nFields - 1) : nullptr; }

void CRGuiContIssPart::RebuildButtons()
{
    // Removed from the end, so the fields keep their indexes. This happens before the database
    // check, so a closed database leaves a part without buttons.
    while (GetCount() > m_nFields)
        RemoveChild(GetCount() - 1);
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!db || !db->IsOpen())
        return;
    const CSbvIssue& issue = m_mgr.Issue();
    std::vector<const CSbvIssAsn*> asns;
    // The heading shows every assignment of the issue; an activity shows only its own targets, and
    // a target that has no assignment in the issue is left out.
    if (m_nActivity < 0) {
        for (const auto& asn : issue.Assignments)
            asns.push_back(asn.get());
    } else if (m_nActivity < int(issue.Activities.size())) {
        for (const QString& target : issue.Activities[size_t(m_nActivity)]->Targets) {
            if (const CSbvIssAsn* asn = issue.FindAsn(target))
                asns.push_back(asn);
        }
    }
    // Collected in display order first and added as children at the end, because each new button
    // may have to go between earlier ones.
    std::vector<std::unique_ptr<CRGuiBtnIssAsn>> buttons;
    // The drawing's button, found or made in descending order of description; -1 when the
    // drawing is gone.
    auto dwgButton = [&](const QString& dwgId, const QString& view) -> int {
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->m_nKind == CRGuiBtnIssAsn::KindDwg && buttons[i]->m_strTarget == dwgId) {
                // A drawing has one button however many assignments lead to it. The last view that
                // is not empty wins; an empty one does not erase it.
                if (!view.isEmpty())
                    buttons[i]->m_strView = view;
                return int(i);
            }
        }
        QString desc;
        if (!db->GetDocDescAndFile(dwgId, &desc, nullptr))
            return -1;
        auto button = std::make_unique<CRGuiBtnIssAsn>(m_mgr, CRGuiBtnIssAsn::KindDwg, dwgId, desc, view);
        size_t at = 0;
        // Stops only at a drawing button or at the end, so a new drawing never splits another
        // drawing from its measurements. With B and its measurements in the list, C goes in front
        // of B, and A goes after the last measurement of B.
        while (at < buttons.size() && !(buttons[at]->m_nKind == CRGuiBtnIssAsn::KindDwg &&
                                        buttons[at]->m_strDesc.compare(button->m_strDesc, Qt::CaseInsensitive) < 0))
            ++at;
        buttons.insert(buttons.begin() + std::ptrdiff_t(at), std::move(button));
        return int(at);
    };
    for (const CSbvIssAsn* asn : asns) {
        if (asn->Kind == CSbvIssAsn::KindDwg) {
            dwgButton(asn->DocDoxID, asn->View);
            continue;
        }
        if (asn->Kind != CSbvIssAsn::KindDox)
            continue;
        QString dwgId;
        QString desc;
        bool tko = false;
        // A measurement whose drawing or description cannot be read gets no button.
        if (!db->GetDoxDocId(asn->DocDoxID, dwgId) || !db->GetDoxDesc(asn->DocDoxID, desc, &tko))
            continue;
        // Makes the drawing's button when the drawing itself is not assigned, so that a
        // measurement has a drawing above it. If the drawing is gone, its measurements are skipped
        // as well.
        const int dwg = dwgButton(dwgId, asn->View);
        if (dwg < 0)
            continue;
        auto button = std::make_unique<CRGuiBtnIssAsn>(
            m_mgr, tko ? CRGuiBtnIssAsn::KindTko : CRGuiBtnIssAsn::KindDox, asn->DocDoxID, desc, asn->View);
        button->m_strDwgId = dwgId;
        size_t at = size_t(dwg) + 1;
        // Measurements run in ascending order, unlike the drawings, and the search ends at the
        // next drawing. Equal descriptions keep the order in which they came.
        while (at < buttons.size() && buttons[at]->m_nKind != CRGuiBtnIssAsn::KindDwg &&
               buttons[at]->m_strDesc.compare(button->m_strDesc, Qt::CaseInsensitive) <= 0)
            ++at;
        buttons.insert(buttons.begin() + std::ptrdiff_t(at), std::move(button));
    }
    for (auto& button : buttons)
        AddChild(std::move(button));
}

// The height passed in is ignored and worked out from the content, so the caller must read m_cy
// afterwards.
void CRGuiContIssPart::SetSize(int width, int)
{
    const int line = m_pRoot ? m_pRoot->GetLineHeight() : 20;
    const int field = m_nFields > 0 ? GetChild(0)->FieldHeight() : line;
    m_labels.clear();
    m_nLabelWidth = 0;
    if (m_pRoot) {
        // The activity labels have the same texts as two of these, so one width fits both kinds of
        // part.
        for (int f : {F::CrName, F::Status, F::PostTime, F::Desc})
            m_nLabelWidth = std::max(m_nLabelWidth, int(m_pRoot->MeasureText(LabelOf(f), nullptr).cx));
    }
    m_nLabelWidth += kPad;
    const int inner = std::max(40, width - 2 * kPad);
    // Two fields share a row with a gap between them: a width of 408 gives inner 400 and half 196,
    // so the second field starts at 208 and ends at 404, 4 short of the edge.
    const int half = (inner - kGap) / 2;
    int y = m_nActivity < 0 ? kPad : kBand + kPad;
    // A labelled field at x of the width given (label included).
    auto place = [&](int index, int x, int w) {
        CRGui* child = GetChild(index);
        const int id = F::FieldOf(child->GetFieldId());
        // The rectangle is relative to the part; Paint adds the part's position.
        m_labels[id] = RECT{x, y, x + m_nLabelWidth, y + field};
        PlaceChild(index, std::max(10, w - m_nLabelWidth), field, x + m_nLabelWidth, y);
    };
    int noteIndex;
    if (m_nActivity < 0) {
        place(0, kPad, half);
        place(1, kPad + half + kGap, half);
        y += field + kPad;
        place(2, kPad, half);
        y += field + kPad;
        place(3, kPad, inner);
        y += field + kPad;
        noteIndex = 4;
    } else {
        place(0, kPad, half);
        place(1, kPad + half + kGap, half);
        y += field + kPad;
        noteIndex = 2;
    }
    // The note, at least four lines high and as high as its text; the buttons in a column at
    // its right, one per line.
    const int buttons = GetCount() - m_nFields;
    // The note takes the full width unless there are buttons; then the skin's ratio sets its
    // share.
    const int noteWidth = buttons > 0 ? int(inner * GetGuiSkin().m_dRatio) : inner;
    CRGui* note = GetChild(noteIndex);
    const QString text = note->GetText(0);
    // The tallest of three needs wins. With lines of 16 and a margin of 3 the minimum is 70, while
    // six buttons need 96. The extra line added to the wrapped text leaves room below it.
    int noteHeight = 4 * line + 2 * (m_pRoot ? m_pRoot->m_nCellMarginV : 3);
    if (m_pRoot && !text.isEmpty())
        noteHeight = std::max(noteHeight, m_pRoot->MeasureWrapped(text, noteWidth - 8, note, nullptr) + line);
    noteHeight = std::max(noteHeight, buttons * line);
    PlaceChild(noteIndex, noteWidth, noteHeight, kPad, y);
    const int bx = kPad + noteWidth + kGap;
    for (int i = 0; i < buttons; ++i)
        PlaceChild(m_nFields + i, std::max(20, inner - noteWidth - kGap), line, bx, y + i * line);
    m_cx = width;
    m_cy = y + noteHeight + kPad;
}

void CRGuiContIssPart::Paint(const RECT& clip)
{
    if (!m_pRoot)
        return;
    const RECT r = GetRect();
    m_pRoot->FillBackground(r);
    if (m_nActivity >= 0) {
        // A white band with a grey line through its middle separates an activity from the part
        // above. SetSize starts the fields below this band.
        m_pRoot->FillRect(RECT{r.left, r.top, r.right, r.top + kBand}, RGB(255, 255, 255));
        m_pRoot->FillRect(RECT{r.left, r.top + kBand / 2, r.right, r.top + kBand / 2 + 1}, RGB(192, 192, 192));
    }
    const COLORREF ink = m_pRoot->m_colors[CRGuiRoot::ClrText];
    for (const auto& [field, rect] : m_labels) {
        const RECT at{r.left + rect.left, r.top + rect.top, r.left + rect.right, r.top + rect.bottom};
        m_pRoot->DrawText(at, JUSTIFY_LEFT, 0, ink, LabelOf(field), false);
    }
    // The children are painted last, since the background fill above would cover them.
    CRGuiCont::Paint(clip);
}

// True means that the event was dealt with, even when the drop is refused.
bool CRGuiContIssPart::OnDrop(int action, int, int)
{
    CRGuiDropTarget* target = m_pRoot ? m_pRoot->GetDropTarget() : nullptr;
    if (!target)
        return false;
    if (action == DROP_LEAVE || action == DROP_LEFT_TARGET)
        return true;
    QString ids;
    // Only data in the doxel ID format with at least one ID is accepted.
    const bool offered = target->m_pDataObject && GetOleDataText(GetDoxelIDClipFmt(), target->m_pDataObject, ids) &&
                         !ids.isEmpty();
    // A posted heading or activity takes no more assignments.
    const bool takes = offered && !m_mgr.IsPartPosted(m_nActivity);
    if (action == DROP_ENTER || action == DROP_OVER) {
        // The target is set on a refusal too, with no effect, so the pointer shows that nothing
        // can be dropped here.
        target->SetTarget(takes ? DROPEFFECT_COPY : DROPEFFECT_NONE, this);
        return true;
    }
    // The conditions are worked out again for the drop itself and do not rely on the last move.
    // The IDs go to the manager with the part's number, negative for the heading.
    if (action == DROP_DROP && takes) {
        m_mgr.SetDropped(ids, m_nActivity);
        return true;
    }
    return false;
}
