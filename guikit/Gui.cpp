// The element base: defaults every element kind starts from.
#include "guikit/Gui.h"

#include "foundation/Font.h"
#include "guikit/GuiCont.h"
#include "guikit/GuiDSrc.h"
#include "guikit/GuiMsHndlr.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiToolTip.h"

#include <QPainter>

// Gives elements their default behaviour: most hooks do nothing or refuse, while keys,
// notifications, background colour and visibility are passed up the parent chain. SetParent links
// an element into the tree and takes over the root pointer, which painting, focus, fonts and tool
// tips depend on; without a root those calls do nothing or fall back to fixed values. GetDSrc
// climbs to the nearest data source and resolves the element's field name on the way back.
// Rectangles stay in root coordinates throughout, so nothing is translated between levels.
CRGui::CRGui() = default;

CRGui::~CRGui() = default;

void CRGui::DrawContent(const RECT& rect) {}

void CRGui::GetBackColor(const CRGui* element, COLORREF& color) const
{
    // At the top of the chain the colour is left as it was, so the caller must set a default
    // before asking.
    if (m_pParent)
        m_pParent->GetBackColor(element, color);
}

bool CRGui::CanClone() const
{
    return false;
}

std::unique_ptr<CRGui> CRGui::Clone() const
{
    return nullptr;
}

void CRGui::ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save) {}

bool CRGui::CanRemoveColumn() const
{
    return true;
}

void CRGui::SetParent(CRGuiCont* parent, int index)
{
    m_nIndex = index;
    m_pParent = parent;
    // Must follow the assignment of m_pParent, since SetDepth takes the root pointer from it. The
    // parent may not be null here.
    SetDepth(parent->m_nDepth + 1);
}

QString CRGui::GetText(int flags) const
{
    return {};
}

void CRGui::Paint(const RECT& clip) {}

CRGuiDSrc* CRGui::GetDSrc(CRGui* requester)
{
    CRGuiDSrc* dsrc = nullptr;
    if (m_pDSrc) {
        // Every lookup that ends at this source sets its record to -1, so a caller that needs
        // another record must select it after calling GetDSrc.
        m_pDSrc->m_nRecord = -1;
        // An element that is its own parent would otherwise recurse without end.
        dsrc = m_pDSrc;
    } else if (m_pParent && m_pParent != static_cast<CRGui*>(this)) {
        dsrc = m_pParent->GetDSrc(requester);
    }
    // The requester is passed up unchanged, so only the element that asked resolves its field, not
    // the ancestors in between. The number is kept in m_nFieldId, and the name is looked up again
    // only while that is negative.
    if (dsrc && requester == this && m_nFieldId < 0 && !m_strDSrcFld.isEmpty())
        m_nFieldId = dsrc->FindField(m_strDSrcFld);
    return dsrc;
}

bool CRGui::CanLeave()
{
    return true;
}

bool CRGui::RevertValue()
{
    return false;
}

bool CRGui::SetFocus(int x, int y)
{
    // False also means that the element already has the focus, not just that the change was
    // refused.
    if (!m_pRoot || IsFocus())
        return false;
    return m_pRoot->SetFocusElem(this, false);
}

CRGui* CRGui::HitTest(int x, int y)
{
    return this;
}

bool CRGui::IsRectVisible(const RECT* rect) const
{
    const RECT own = GetRect();
    const RECT r = rect ? *rect : own;
    // A given rectangle must lie wholly inside the element: with an element from 10 to 110 across,
    // a part from 100 to 120 counts as not visible. What passes is then tested against the parent.
    if (rect && (r.left < own.left || r.top < own.top || r.right > own.right || r.bottom > own.bottom))
        return false;
    return m_pParent ? m_pParent->IsRectVisible(&r) : true;
}

void CRGui::ScrollIntoView(const RECT* rect)
{
    if (!m_pParent)
        return;
    const RECT own = GetRect();
    m_pParent->ScrollIntoView(rect ? rect : &own);
}

void CRGui::SetOrigin(int x, int y)
{
    m_x = x;
    m_y = y;
}

int CRGui::GetState() const
{
    int state = 0;
    if (IsFocus())
        state |= GS_FOCUS;
    if (!m_pParent || !m_pParent->m_bActive)
        state |= GS_STANDALONE;
    if (m_bReadOnly)
        state |= GS_READONLY;
    return state;
}

void CRGui::SetDepth(int depth)
{
    // An element without a parent keeps the root pointer it has.
    if (m_pParent)
        m_pRoot = m_pParent->m_pRoot;
    m_nDepth = depth;
}

int CRGui::OnNotify(int code, RGuiArg arg)
{
    if (code == RGuiCode::ContextMenu) {
        const POINT* pt = reinterpret_cast<const POINT*>(arg);
        // The data source is offered the menu first; the parent gets the notification only when
        // there is no source or it declines.
        if (CRGuiDSrc* dsrc = GetDSrc(this); dsrc && pt) {
            if (dsrc->OnContextMenu(this, pt->x, pt->y))
                return 1;
        }
    } else if (code == RGuiCode::Escape) {
        // Escape is used up by a reverted change. With nothing to revert it goes on to the parent.
        if (RevertValue())
            return 1;
    }
    return m_pParent ? m_pParent->OnNotify(code, arg) : 0;
}

bool CRGui::OnDrop(int action, int x, int y)
{
    return false;
}

void CRGui::OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath) {}

bool CRGui::OnChar(char32_t ch)
{
    return m_pParent ? m_pParent->OnChar(ch) : false;
}

bool CRGui::OnKeyDown(int vk)
{
    return m_pParent ? m_pParent->OnKeyDown(vk) : false;
}

bool CRGui::OnMouse(int type, int flags, int x, int y)
{
    // A handler already in place is left to finish, so a right press during another mouse action
    // does not replace it.
    if (type == RGM_RDOWN && m_pRoot && !m_pRoot->GetMouseHandler()) {
        m_pRoot->SetMouseHandler(std::make_unique<CRGuiMsHndlrCMenu>(m_pRoot, this));
        return true;
    }
    return false;
}

bool CRGui::OnWheel(int x, int y, int lines)
{
    return false;
}

bool CRGui::Reload(int flags)
{
    return false;
}

void CRGui::Invalidate()
{
    // An element that has no size yet has nothing to repaint.
    if (m_pRoot && m_cx > 0 && m_cy > 0)
        m_pRoot->update(m_x, m_y, m_cx, m_cy);
}

void CRGui::Relayout()
{
    // Both calls are virtual, so repeating the current values makes a kind that overrides them
    // work out its layout again.
    SetSize(m_cx, m_cy);
    SetOrigin(m_x, m_y);
}

void CRGui::PaintToolTip(QPainter& painter, const RECT& rect, CRGuiToolTip& tip)
{
    if (!m_pRoot)
        return;
    painter.setPen(Qt::black);
    painter.setFont(m_pRoot->GetRootFont());
    painter.drawText(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, tip.GetText());
}

bool CRGui::GetToolTipText(int x, int y, QString& text)
{
    CRGuiDSrc* dsrc = GetDSrc(this);
    return dsrc ? dsrc->GetToolTipText(this, x, y, text) : false;
}

bool CRGui::ShowToolTip(int screenX, int screenY, CRGuiToolTip& tip)
{
    if (!m_pRoot)
        return false;
    // The tip is asked for in screen coordinates, while GetToolTipText expects those of the root.
    const QPoint local = m_pRoot->mapFromGlobal(QPoint(screenX, screenY));
    QString text;
    if (!GetToolTipText(local.x(), local.y(), text) || text.isEmpty())
        return false;
    tip.ShowAtPoint(screenX, screenY, this, text);
    return true;
}

RECT CRGui::GetScreenRect() const
{
    RECT r = GetRect();
    if (m_pRoot) {
        const QPoint tl = m_pRoot->mapToGlobal(QPoint(r.left, r.top));
        r = {tl.x(), tl.y(), tl.x() + m_cx, tl.y() + m_cy};
    }
    return r;
}

void CRGui::DrawText(const RECT& rect, int justify, const QString& text, bool wordBreak)
{
    if (m_pRoot)
        m_pRoot->DrawCellText(rect, justify, GetFontIndex(), m_clrText, text, wordBreak);
}

int CRGui::GetFontIndex()
{
    // A negative index means the font is not yet in the root's table. Without a root, 0 is
    // returned but not stored, so the font is still entered once the element has joined a tree.
    if (m_nFont < 0 && m_pRoot)
        m_nFont = m_pFont ? m_pRoot->AddFont(*m_pFont) : 0;
    return m_nFont < 0 ? 0 : m_nFont;
}

void CRGui::SetFont(std::unique_ptr<CRFont> font)
{
    m_pFont = std::move(font);
    // Drops the index of the previous font, so the next GetFontIndex enters the new one.
    m_nFont = -1;
}

bool CRGui::IsFocus() const
{
    return m_pRoot && m_pRoot->GetFocusElem() == this;
}

void CRGui::CopyTo(CRGui& other) const
{
    // Parent, root, position and size are not copied; the clone gets them when it is placed.
    other.m_nFieldId = m_nFieldId;
    other.m_nFont = m_nFont;
    other.m_clrText = m_clrText;
    other.m_nJustify = m_nJustify;
    other.m_bReadOnly = m_bReadOnly;
    other.m_bMulti = m_bMulti;
    other.m_strDSrcFld = m_strDSrcFld;
    // A clone placed in another root finds its font by the description, not the index.
    if (m_pFont) {
        other.m_pFont = std::make_unique<CRFont>(*m_pFont);
        other.m_nFont = -1;
    }
}

int CRGui::FieldHeight() const
{
    const int line = m_pRoot ? m_pRoot->GetLineHeight() : 20;
    const int margin = m_pRoot ? m_pRoot->m_nCellMarginV : 3;
    // Without a root or parent the element counts as standing alone, which gives 20 + 2 * 3 = 26;
    // inside an active parent the margins are left out.
    return line + ((GetState() & GS_STANDALONE) ? 2 * margin : 0);
}

Qt::Alignment AlignmentOf(int justify)
{
    switch (justify) {
    case JUSTIFY_CENTER: return Qt::AlignHCenter;
    case JUSTIFY_RIGHT: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

QString YesNoText(bool flag)
{
    return flag ? QStringLiteral("Yes") : QStringLiteral("No");
}

bool IsYesText(const QString& text)
{
    // Only a capital first letter counts: "Yes" is true, while "yes" and an empty text are false.
    return !text.isEmpty() && text.at(0) == QLatin1Char('Y');
}
