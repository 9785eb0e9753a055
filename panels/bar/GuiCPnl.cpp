// The sub-panel base, the panel column and the notifications to the bar.
#include "panels/bar/GuiCPnl.h"

#include "foundation/CNum.h"
#include "foundation/Font.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiDrag.h"
#include "guikit/GuiSkin.h"
#include "guikit/GuiSkinElems.h"
#include "panels/bar/CPnlKinds.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>

#include <algorithm>

namespace {

// Shared by every panel and starting at 1, so a serial of 0, the default in RCPnlBtn, belongs to
// no panel.
std::uint32_t g_nextSerial = 1;

// The serial numbers a posted button carries: 24 bits, never 0.
std::uint32_t NextSerial()
{
    // The current value is handed out before the counter advances. The mask keeps it within the 24
    // bits PackCPnlBtn has room for: after 0xFFFFFF the sum wraps to 0, which is skipped, so
    // numbering restarts at 1 and serials can repeat after that many panels.
    const std::uint32_t serial = g_nextSerial;
    g_nextSerial = (g_nextSerial + 1) & 0xFFFFFF;
    if (g_nextSerial == 0)
        g_nextSerial = 1;
    return serial;
}

struct RTitleButton {
    int id;
    int image;
    const char* toolTip;
};
// The order is also the child order the other methods count on: remove is child 0, add child 1,
// minimize child 2. Minimize has to stay last, because the constructor stops at it for a panel
// that cannot be minimized.
constexpr RTitleButton kTitleButtons[] = {
    {CRGuiCPnl::BtnRemove, 1, "Remove this control"},
    {CRGuiCPnl::BtnAdd, 0, "Add a control beneath this control"},
    {CRGuiCPnl::BtnMinimize, CRGuiCPnl::ImgExpanded, "Minimize this control"},
};

}  // namespace

// Filled once, on the first call, and kept for the life of the program. The skin therefore has to
// be ready before the first panel is built, and a later change to its metrics is not picked up;
// gap and spacing keep their defaults from the struct.
const RCPnlMetrics& CPnlMetrics()
{
    static const RCPnlMetrics metrics = [] {
        const CRGuiSkin& skin = GetGuiSkin();
        RCPnlMetrics m;
        m.title = skin.m_metrics[5];
        m.button = skin.m_metrics[4];
        m.minBody = skin.m_metrics[6];
        m.desHeight = skin.m_metrics[7];
        return m;
    }();
    return metrics;
}

// Unlike the metrics, colours are read from the skin at each call, so a changed skin colour shows
// at the next paint.
COLORREF RCPnlColors::Background() { return GetGuiSkin().m_colors[6]; }
COLORREF RCPnlColors::TitleFirst() { return GetGuiSkin().m_colors[1]; }
COLORREF RCPnlColors::TitleSecond() { return GetGuiSkin().m_colors[9]; }
COLORREF RCPnlColors::TitleText() { return GetGuiSkin().m_colors[8]; }
COLORREF RCPnlColors::Highlight() { return GetGuiSkin().m_colors[1]; }
COLORREF RCPnlColors::Undetermined() { return GetGuiSkin().m_colors[0]; }
COLORREF RCPnlColors::ViewFrame() { return GetGuiSkin().m_colors[13]; }

// The event is queued, not delivered at once, so the bar handles it after the caller has returned
// and may then remove the sending panel. Qt's event queue takes ownership of the event. Without a
// root or a parent window the notification is dropped silently.
void PostCPnlNotify(CRGui* from, int code, RGuiArg arg, const QString& text)
{
    CRGuiRoot* root = from ? from->GetRoot() : nullptr;
    if (QWidget* bar = root ? root->parentWidget() : nullptr)
        QCoreApplication::postEvent(bar, new CRCPnlNotifyEvent(code, arg, text));
}

// Layout from the high end: 24 bits of serial, 24 bits of row + 1, 16 bits of button id. Adding 1
// turns the "no row" value -1 into 0. Serial 1, id 100 and row 2 give 0x10000030064; with row -1
// the result is 0x10000000064.
RGuiArg PackCPnlBtn(const RCPnlBtn& button)
{
    const std::uint64_t row = std::uint64_t(std::uint32_t(button.row + 1) & 0xFFFFFF);
    const std::uint64_t value = (std::uint64_t(button.serial & 0xFFFFFF) << 40) | (row << 16) |
                                std::uint64_t(std::uint16_t(button.id));
    return RGuiArg(value);
}

RCPnlBtn UnpackCPnlBtn(RGuiArg arg)
{
    const auto value = std::uint64_t(arg);
    RCPnlBtn button;
    button.serial = std::uint32_t(value >> 40) & 0xFFFFFF;
    // Undoes the offset of PackCPnlBtn: a stored 0 comes back as -1, a stored 3 as row 2.
    button.row = int((value >> 16) & 0xFFFFFF) - 1;
    button.id = int(value & 0xFFFF);
    return button;
}

// Reads an optional minus sign, digits, an optional semicolon and a flag. "120;1" gives height
// 120, collapsed; a plain "120" gives 120, expanded. Only the character right after the separator
// counts, and anything but '1' means expanded. When there are no digits, out is left untouched.
bool ParseCPnlDesHt(const QString& text, RCPnlDesHt& out)
{
    const QString t = text.trimmed();
    int end = 0;
    if (end < t.size() && t[end] == u'-')
        ++end;
    const int digits = end;
    while (end < t.size() && t[end].isDigit())
        ++end;
    if (end == digits)
        return false;
    out.height = t.left(end).toInt();
    out.collapsed = false;
    if (end < t.size() && t[end] == u';')
        ++end;
    if (end < t.size())
        out.collapsed = t[end] == u'1';
    return true;
}

QString FormatCPnlDesHt(const RCPnlDesHt& value)
{
    return QStringLiteral("%1;%2").arg(value.height).arg(value.collapsed ? 1 : 0);
}

// --- the panel ------------------------------------------------------------------------------

CRGuiCPnl::CRGuiCPnl(CRCPnlSet& set, int kind, bool canMinimize, bool resizable)
    : m_set(set), m_nKind(kind), m_bCanMinimize(canMinimize), m_bResizable(resizable), m_nSerial(NextSerial())
{
    m_strType = QStringLiteral("CPnl");
    const RCPnlMetrics& m = CPnlMetrics();
    // A panel of fixed height is just its title bar; only a resizable one has a designed height,
    // from the skin or from the preferences.
    m_nDesHt = m.title;
    if (m_bResizable) {
        m_nDesHt = m.desHeight;
        QString stored;
        RCPnlDesHt value;
        if (GetAppPrefs()->ReadStr(FormatPrefName(RPref::CtrlPnl_DesHtN, kind), stored) &&
            ParseCPnlDesHt(stored, value)) {
            m_nDesHt = value.height;
            // A stored collapsed flag is ignored for a panel without a minimize button, since the
            // user would have no way to expand it again.
            m_bCollapsed = value.collapsed && m_bCanMinimize;
        }
    }
    for (const RTitleButton& b : kTitleButtons) {
        if (b.id == BtnMinimize && !m_bCanMinimize)
            break;
        AddTitleButton(b.id, b.id == BtnMinimize && m_bCollapsed ? ImgCollapsed : b.image,
                       QString::fromLatin1(b.toolTip));
    }
}

CRGuiCPnl::~CRGuiCPnl()
{
    // Saves what the constructor reads back. The preference is named by kind, so panels of the
    // same kind share one entry and the last one destroyed decides it. The designed height is
    // saved rather than the current one, so a collapsed panel keeps its height for when it is
    // expanded.
    if (m_bResizable) {
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnl_DesHtN, m_nKind),
                                FormatCPnlDesHt({m_nDesHt, m_bCollapsed != 0}));
    }
}

CRGuiBtnTrans* CRGuiCPnl::AddTitleButton(int id, int image, const QString& toolTip)
{
    auto* button = AddNew<CRGuiBtnTrans>(id, image, QString());
    // The click comes up the tree so the panel can tell the bar which button it was.
    button->m_bPost = 0;
    button->m_strToolTip = toolTip;
    return button;
}

// Gives null for an index out of range and also for a child that is not a button, such as a
// panel's body.
CRGuiBtnTrans* CRGuiCPnl::GetTitleButton(int index) const
{
    return index >= 0 && index < GetCount() ? dynamic_cast<CRGuiBtnTrans*>(GetChild(index)) : nullptr;
}

int CRGuiCPnl::GetMinHeight() const
{
    const RCPnlMetrics& m = CPnlMetrics();
    return !m_bResizable || m_bCollapsed ? m.title : m.title + m.minBody;
}

QString CRGuiCPnl::GetTitle() const { return CPnlKindTitle(m_nKind); }

// The panel is identified by its serial instead of a pointer, so the queued event holds nothing
// that dangles if the panel is deleted first.
void CRGuiCPnl::PostButton(int id, int row) { PostCPnlNotify(this, RGuiCode::Command, PackCPnlBtn({m_nSerial, id, row})); }

// Creates the title font on the first call made with a root and caches its index. Before that it
// returns 0 without caching, so a later call tries again.
int CRGuiCPnl::GetTitleFont()
{
    if (m_nTitleFont < 0 && m_pRoot) {
        const QFont base = QApplication::font();
        double points = base.pointSizeF();
        // Qt reports a point size of -1 for a font set in pixels, so it is converted: 16 pixels at
        // 96 dpi are 16 * 72 / 96 = 12 points.
        if (points <= 0) {
            const int dpiY = std::max(1, m_pRoot->logicalDpiY());
            points = std::abs(base.pixelSize()) * 72.0 / dpiY;
        }
        m_nTitleFont = m_pRoot->AddFont(CRFont(base.family(), points, base.weight() >= QFont::Bold, false, false));
    }
    return std::max(0, int(m_nTitleFont));
}

int CRGuiCPnl::TitleTextWidth(const QString& text)
{
    if (!m_pRoot)
        return 0;
    const QFontMetrics fm(m_pRoot->GetFont(GetTitleFont()));
    return fm.horizontalAdvance(text);
}

// The current height m_nCurHt must be set before this call, as an expanded panel takes its height
// from it.
void CRGuiCPnl::SetSize(int width, int)
{
    const RCPnlMetrics& m = CPnlMetrics();
    m_cx = width;
    m_cy = m_bCollapsed ? m.title : m_nCurHt;
    const int y = (m.title - m.button) / 2;
    const int count = m_bCanMinimize ? 3 : 2;
    // Buttons are laid out from the right edge inwards. With width 200, button side 16 and gap 1,
    // children 0, 1 and 2 land at x 182, 165 and 148.
    for (int i = 0; i < count && i < GetCount(); ++i)
        PlaceChild(i, m.button, m.button, width - (i + 1) * (m.button + m.gap) - 1, y);
    // The result is not needed; the call makes sure the font exists once the panel is laid out
    // under a root.
    GetTitleFont();
}

// Uses m_cx and m_cy, so SetSize of this class has to run first. When collapsed, the subtraction
// goes negative and the body gets height 0.
void CRGuiCPnl::PlaceBody(int index)
{
    const RCPnlMetrics& m = CPnlMetrics();
    PlaceChild(index, m_cx, std::max(0, m_cy - m.title - m.minBody), 0, m.title);
}

// Measures from child index - 1, so buttons must be placed in rising index order, after SetSize.
// With the previous one at x 148, side 16, spacing 4 and extra 30, this one lands at 98.
void CRGuiCPnl::PlaceTitleButton(int index, int extra)
{
    const RCPnlMetrics& m = CPnlMetrics();
    const int x = GetItem(index - 1).m_nX - m.spacing - m.button - extra;
    PlaceChild(index, m.button, m.button, x, (m.title - m.button) / 2);
}

// Changes only the flag and the button image; heights and positions stay as they are until the
// column is laid out again.
void CRGuiCPnl::SetCollapsed(bool collapsed)
{
    if (collapsed && m_pRoot)
        m_pRoot->ReleaseFocusIn(this, true, nullptr);
    m_bCollapsed = collapsed && m_bCanMinimize;
    if (CRGuiBtnTrans* button = m_bCanMinimize ? GetTitleButton(2) : nullptr)
        button->m_nImage = m_bCollapsed ? ImgCollapsed : ImgExpanded;
}

void CRGuiCPnl::PaintFrame(bool withTitle)
{
    if (!m_pRoot)
        return;
    const RCPnlMetrics& m = CPnlMetrics();
    const RECT r = GetRect();
    m_pRoot->FillRect(r, RCPnlColors::Background());
    const RECT title{r.left, r.top, r.right, std::min(r.bottom, r.top + m.title)};
    m_pRoot->DrawGradientColors(title, RCPnlColors::TitleFirst(), RCPnlColors::TitleSecond());
    m_pRoot->DrawColorLine(title.left, title.bottom - 1, title.right, title.bottom - 1, RCPnlColors::TitleSecond());
    const QString text = withTitle ? GetTitle() : QString();
    if (!text.isEmpty()) {
        const int count = m_bCanMinimize ? 3 : 2;
        // The title text ends at the leftmost standard button, whose x is relative to the panel.
        const int limit = count <= GetCount() ? GetItem(count - 1).m_nX + r.left : r.right;
        m_pRoot->DrawText({r.left + m.spacing, title.top, limit, title.bottom}, JUSTIFY_LEFT, GetTitleFont(),
                          RCPnlColors::TitleText(), text, false);
    }
    m_pRoot->DrawColorLine(r.left, r.bottom - 1, r.right, r.bottom - 1, RCPnlColors::TitleSecond());
    // This line marks the drag strip: with the bottom at 100 and minBody 5 it is drawn at y 94,
    // just above the strip that OnMouse tests from 95.
    if (m_bResizable && !m_bCollapsed)
        m_pRoot->DrawColorLine(r.left, r.bottom - 1 - m.minBody, r.right, r.bottom - 1 - m.minBody,
                               RCPnlColors::TitleFirst());
}

// The label is not a child, so the room for it has to come from the extra passed to
// PlaceTitleButton: one pixel, the text width and the spacing.
void CRGuiCPnl::PaintTitleLabel(int buttonIndex, const QString& label)
{
    if (!m_pRoot || buttonIndex >= GetCount())
        return;
    const RCPnlMetrics& m = CPnlMetrics();
    const RECT b = GetChild(buttonIndex)->GetRect();
    m_pRoot->DrawText({b.right + 1, m_y, b.right + 1 + TitleTextWidth(label) + m.spacing, m_y + m.title},
                      JUSTIFY_LEFT, GetTitleFont(), RCPnlColors::TitleText(), label, false);
}

void CRGuiCPnl::Paint(const RECT& clip)
{
    // The frame fills the whole rectangle, so it has to be painted before the children.
    PaintFrame(true);
    CRGuiCont::Paint(clip);
}

int CRGuiCPnl::OnNotify(int code, RGuiArg arg)
{
    if (code == CodeHeightDragged) {
        const RCPnlMetrics& m = CPnlMetrics();
        // The argument is the y the strip was dragged to, in the same coordinates as m_y. With m_y
        // 100, title 20 and minBody 5, a drag to 260 gives height 160, while one to 110 is held at
        // the minimum of 25. Only the designed height changes here; the bar is told the panel's
        // index to do the rest.
        m_nDesHt = std::max(int(arg), m_y + m.title + m.minBody) - m_y;
        PostCPnlNotify(this, CodeHeightDragged, m_nIndex);
        return 1;
    }
    // Clicks of the title buttons arrive here because AddTitleButton clears m_bPost. They are
    // passed on with row -1.
    if (code == RGuiCode::Command) {
        PostButton(int(arg));
        return 1;
    }
    return CRGuiCont::OnNotify(code, arg);
}

bool CRGuiCPnl::OnMouse(int type, int flags, int x, int y)
{
    const RCPnlMetrics& m = CPnlMetrics();
    // Moving over the strip is enough to install the drag handler. A handler already in place is
    // never replaced, and a collapsed panel has no strip.
    if ((type == RGM_LDOWN || type == RGM_MOVE) && m_bResizable && !m_bCollapsed && m_pRoot &&
        !m_pRoot->GetMouseHandler()) {
        const RECT strip{m_x, m_y + m_cy - m.minBody, m_x + m_cx, m_y + m_cy};
        if (strip.Contains(POINT{x, y})) {
            auto handler = std::make_unique<CRGuiMsHndlrVDrag>(this, strip, CodeHeightDragged);
            // Taken before the move empties the unique_ptr; the root owns the handler from then
            // on.
            CRGuiMsHndlrVDrag* raw = handler.get();
            m_pRoot->SetMouseHandler(std::move(handler));
            // A press without a move before it starts the drag at once.
            if (type == RGM_LDOWN)
                raw->OnMouse(type, flags, x, y);
            return true;
        }
    }
    return CRGuiCont::OnMouse(type, flags, x, y);
}

// --- the column -----------------------------------------------------------------------------

void CRGuiContCPnl::SetSize(int width, int height)
{
    m_cx = width;
    m_cy = height;
    int y = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CRGuiContItem& item = GetItem(i);
        // Each panel works out its own height in SetSize, so this must precede the sum below.
        // Heights of 120, 20 and 80 give tops of 0, 120 and 140; the height passed in does not
        // limit the column.
        item.m_pChild->SetSize(width, 0);
        item.m_nX = 0;
        item.m_nY = y;
        y += item.m_pChild->m_cy;
    }
}
