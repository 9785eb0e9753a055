// The not-to-scale lengths list: its columns with their dragged borders, its rows and their
// input fields.
#include "worksheet/nts/GuiListNTS.h"

#include "foundation/ValueList.h"
#include "guikit/GuiCnfg.h"
#include "guikit/GuiDrag.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/TkoItem.h"
#include "worksheet/model/NtsEntry.h"

#include <algorithm>
#include <cmath>

namespace {

// Halves go towards the higher number, also below zero: 16.5 gives 17 and -2.5 gives -2. A plain
// cast to int would cut the fraction off.
int RoundHalfUp(double v)
{
    return int(std::floor(v + 0.5));
}

const QString kInputHeading = QStringLiteral("Length Input (1.23+4'5+6'7-3/8+3'5.1/2)");

}  // namespace

// --- the list --------------------------------------------------------------------------------

CRGuiListNTS::CRGuiListNTS()
{
    // The type name is part of the key under which the borders are stored, so renaming it would
    // lose the users' settings.
    m_strType = QStringLiteral("ListNTS");
}

// For a width of 110 and a share of 0.15 this is 16.5, so 17.
int CRGuiListNTS::FirstBorder(int width, double firstShare)
{
    return RoundHalfUp(firstShare * width);
}

// The share is measured from the right but the result from the left: 0.85 of 110 is 93.5, so 94.
int CRGuiListNTS::SecondBorder(int width, double lastShare)
{
    return RoundHalfUp((1.0 - lastShare) * width);
}

// A list that has no width yet gives the default share instead of dividing by zero. Otherwise x =
// 5 of 100 is 0.05 and is raised to 0.1.
double CRGuiListNTS::FirstShareAt(int x, int width)
{
    return width > 0 ? std::clamp(double(x) / width, 0.1, 0.9) : 0.15;
}

// Moving left enlarges this share, up to 0.4. At x = 95 of 100 it is 0.05 and becomes 0.1.
double CRGuiListNTS::LastShareAt(int x, int width)
{
    return width > 0 ? std::clamp(double(width - x) / width, 0.1, 0.4) : 0.15;
}

int CRGuiListNTS::Left() const
{
    return m_rcHeading.left + (m_pRoot ? m_pRoot->m_nHInset : 0);
}

void CRGuiListNTS::PaintHeading()
{
    if (!m_pRoot)
        return;
    CRGuiRoot* root = m_pRoot;
    const RECT& h = m_rcHeading;
    const int l = Left();
    // The borders come from the same functions that the rows use in SetSize, so the heading's
    // lines continue those of the rows.
    const int first = l + FirstBorder(m_nTextWidth, m_dFirstShare);
    const int second = l + SecondBorder(m_nTextWidth, m_dLastShare);
    const int margin = root->m_nTextMargin;
    root->FillBackground(h);
    DrawText({h.left + margin, h.top, first - margin, h.bottom}, JUSTIFY_RIGHT, QStringLiteral("Points"), false);
    root->DrawLine(first, h.top, first, h.bottom, true, false);
    // The extra 1 steps over the border line itself.
    DrawText({first + margin + 1, h.top, second - margin, h.bottom}, JUSTIFY_LEFT, kInputHeading, false);
    root->DrawLine(second, h.top, second, h.bottom, true, false);
    DrawText({second + margin + 1, h.top, l + m_nTextWidth - margin, h.bottom}, JUSTIFY_RIGHT, QStringLiteral("Length"),
             false);
}

bool CRGuiListNTS::OnHeadingMouse(int type, int flags, int x, int y)
{
    // Hovering over a border arms its drag (the sizing cursor shows); the press then starts it.
    if (type != RGM_MOVE || !m_pRoot || m_pRoot->GetMouseHandler())
        return false;
    const int l = Left();
    // The zone that can be grabbed begins on the border line and reaches to the right of it, one
    // pixel wider than the text margin.
    const int band = m_pRoot->m_nTextMargin + 1;
    const int borders[2] = {l + FirstBorder(m_nTextWidth, m_dFirstShare), l + SecondBorder(m_nTextWidth, m_dLastShare)};
    for (int i = 0; i < 2; ++i) {
        const RECT zone{borders[i], m_rcHeading.top, borders[i] + band, m_rcHeading.bottom};
        if (zone.Contains(POINT{x, y})) {
            // The drop notification brings only a position, so the border it belongs to is
            // remembered here.
            m_nDragBorder = i + 1;
            m_pRoot->SetMouseHandler(std::make_unique<CRGuiMsHndlrHDrag>(this, zone, RGuiCode::DividerDropped));
            return true;
        }
    }
    return false;
}

int CRGuiListNTS::OnNotify(int code, RGuiArg arg)
{
    // Without an armed border the notification is not for this list's columns and goes to the base
    // class.
    if (code != RGuiCode::DividerDropped || !m_nDragBorder)
        return CRGuiList::OnNotify(code, arg);
    // The drop position counts from the root's edge, whereas the shares count from the list's left
    // edge.
    const int x = int(arg) - Left();
    if (m_nDragBorder == 1)
        m_dFirstShare = FirstShareAt(x, m_nTextWidth);
    else
        m_dLastShare = LastShareAt(x, m_nTextWidth);
    // Cleared so that a later drop cannot move this border again.
    m_nDragBorder = 0;
    // The rows read the new shares when the layout calls their SetSize.
    RelayoutKeepingFocus();
    return 1;
}

void CRGuiListNTS::ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save)
{
    QString k = key;
    AppendKeyPart(k, QStringLiteral("Pcnt"));
    if (save) {
        QString list;
        // Shares are stored as whole thousandths, the first column's before the last one's: 0.15
        // and 0.4 give 150;400. The reading below relies on this order.
        AppendListInt(list, RoundHalfUp(m_dFirstShare * 1000.0));
        AppendListInt(list, RoundHalfUp(m_dLastShare * 1000.0));
        cnfg.WriteStr(k, list);
        return;
    }
    QString text;
    // With nothing stored, the shares keep the values they have, which are the defaults in a new
    // list.
    if (!cnfg.ReadStr(k, text) || text.isEmpty())
        return;
    qsizetype pos = 0;
    const int first = ReadListInt(text, pos);
    const int last = ReadListInt(text, pos);
    // Stored shares outside the drag limits (a damaged setting) fall back inside them.
    m_dFirstShare = std::clamp(first / 1000.0, 0.1, 0.9);
    m_dLastShare = std::clamp(last / 1000.0, 0.1, 0.4);
}

// --- a row -----------------------------------------------------------------------------------

CRGuiLRowNTS::CRGuiLRowNTS(const CRTkoItem& group, int pointsBefore)
    : m_strPoints(NtsPointsLabel(pointsBefore, group.GetCount()))
{
    m_strType = QStringLiteral("LRowNTS");
    m_bActive = 1;
    // The input field must be the first child, because GetInput takes child 0 without checking its
    // type.
    AddChild(std::make_unique<CRGuiEditNTS>());
    // No message is asked for: a stored text that is refused only marks the row invalid. An empty
    // text is refused as well, so a group without a length starts invalid.
    const CRNtsEntry entry = CRNtsEntry::FromText(group.NtsText);
    // A stored text the syntax refuses stays on show so that the user can mend it.
    m_strText = group.NtsText;
    m_dLength = entry.Length;
    m_bValid = entry.Valid;
}

const CRGuiListNTS* CRGuiLRowNTS::List() const
{
    // Null as long as the row is in no list of this type; SetSize then uses the default shares.
    return dynamic_cast<const CRGuiListNTS*>(m_pParent);
}

CRGuiEditNTS* CRGuiLRowNTS::GetInput() const
{
    return static_cast<CRGuiEditNTS*>(GetChild(0));
}

bool CRGuiLRowNTS::SetText(const QString& text, QString& message)
{
    const CRNtsEntry entry = CRNtsEntry::FromText(text, &message);
    // A refused text lowers only the flag; text and length still belong to the last accepted
    // entry. Whoever reads them has to look at m_bValid first, as Paint and the window's
    // GetLengths do.
    m_bValid = entry.Valid;
    if (entry.Valid) {
        m_strText = text;
        m_dLength = entry.Length;
    }
    // Needed after a refusal too, because the field's colour and the length column both depend on
    // the flag.
    Invalidate();
    return entry.Valid != 0;
}

void CRGuiLRowNTS::SetSize(int width, int height)
{
    const CRGuiListNTS* list = List();
    const double a = list ? list->m_dFirstShare : 0.15;
    const double b = list ? list->m_dLastShare : 0.15;
    const int first = CRGuiListNTS::FirstBorder(width, a);
    const int second = CRGuiListNTS::SecondBorder(width, b);
    CRGuiEditNTS* input = GetInput();
    // The field is sized first, since the row's height follows from the height it ends up with;
    // the height passed in is not used. Shares of 0.9 and 0.4 are both allowed and would put the
    // second border left of the first, so the width is kept at 1 or more.
    input->SetSize(std::max(1, second - first - 1), 0);
    const int lineHeight = m_pRoot ? m_pRoot->GetLineHeight() : 20;
    int inputY = 0;
    // The lower of field and text line is centred on the higher. With a line of 20, a field of 16
    // gives a row of 20 and the field at 2; a field of 26 gives a row of 26 and the text at 3.
    if (input->m_cy < lineHeight) {
        m_cy = lineHeight;
        m_nTextOffset = 0;
        inputY = (lineHeight - input->m_cy) / 2;
    } else {
        m_cy = input->m_cy;
        m_nTextOffset = (input->m_cy - lineHeight) / 2;
    }
    GetItem(0).m_nX = first + 1;
    GetItem(0).m_nY = inputY;
    m_cx = width;
}

void CRGuiLRowNTS::Paint(const RECT& clip)
{
    if (!m_pRoot)
        return;
    CRGuiRoot* root = m_pRoot;
    const RECT r = GetRect();
    const RECT in = GetInput()->GetRect();
    const int margin = root->m_nTextMargin;
    const int lineHeight = root->GetLineHeight();
    const int top = r.top + m_nTextOffset;
    // The borders are taken back from the field's place, which SetSize derived from them. At a
    // width of 110 the field starts at 18 and is 76 wide, so the lines are at 17 and 94.
    const int first = in.left - 1;
    const int second = in.right;
    root->FillBackground({r.left, r.top, first, r.bottom});
    DrawText({r.left + margin, top, first - margin, top + lineHeight}, JUSTIFY_RIGHT, m_strPoints, false);
    root->DrawLine(first, r.top, first, r.bottom, false, false);
    // A field lower than the row leaves strips above and below it, which have to be filled here.
    root->FillAround({in.left, r.top, second, r.bottom}, in);
    GetInput()->Paint(clip);
    root->DrawLine(second, r.top, second, r.bottom, false, false);
    root->FillBackground({second + 1, r.top, r.right, r.bottom});
    // An invalid row may still hold the length of its previous text, so its column stays empty.
    if (m_bValid)
        DrawText({second + margin + 1, top, r.right - margin, top + lineHeight}, JUSTIFY_RIGHT,
                 QString::asprintf("%4.2lf", m_dLength), false);
}

void CRGuiLRowNTS::PaintFocus()
{
    FrameGrown(GetInput()->GetRect());
}

// --- the input field -------------------------------------------------------------------------

CRGuiEditNTS::CRGuiEditNTS()
{
    m_nJustify = JUSTIFY_LEFT;
}

CRGuiLRowNTS* CRGuiEditNTS::Row() const
{
    // The cast relies on this field being created only by a row, as that row's child.
    return static_cast<CRGuiLRowNTS*>(m_pParent);
}

void CRGuiEditNTS::GetBackColor(const CRGui* element, COLORREF& color) const
{
    if (m_pRoot && Row() && !Row()->m_bValid)
        color = m_pRoot->m_colors[CRGuiRoot::ClrWarning];
    else
        CRGuiEdit::GetBackColor(element, color);
}

bool CRGuiEditNTS::StoreText(const QString& text, QString& message)
{
    if (text == m_strText)
        return true;
    // The row checks the text first, and the field takes it over only after that, so both hold the
    // same accepted text.
    if (!Row()->SetText(text, message))
        return false;
    m_strText = text;
    return true;
}

bool CRGuiEditNTS::LoadText(int)
{
    const QString& text = Row()->m_strText;
    // Reports a change only if the row's text differs. A new field is empty, so a stored text
    // reaches it on the first load.
    if (text == m_strText)
        return false;
    m_strText = text;
    return true;
}
