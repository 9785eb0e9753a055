// The measurement edit panel and its edit.
#include "panels/meas/GuiCPnlMEdit.h"

#include "editing/actions/MeasEdit.h"
#include "foundation/Font.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiSkin.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/meas/MeasHost.h"

#include <QApplication>
#include <QFontInfo>

// Lets a value be typed into an edit that exists only while a provider is attached. Attach creates
// or removes the edit, hands it the provider and reloads; LoadText then takes the text from the
// provider and StoreText gives typed text back. Panel and edit each hold the provider without
// owning it, so it must be detached with a null Attach before it is destroyed.
CRGuiEditCPnlMeas::CRGuiEditCPnlMeas()
{
    m_nJustify = JUSTIFY_RIGHT;
    m_bTabStop = 1;
    m_bReadOnly = 1;
}

bool CRGuiEditCPnlMeas::LoadText(int flags)
{
    const QString text = m_pProvider ? m_pProvider->GetText() : QString();
    m_bReadOnly = m_pProvider ? 0 : 1;
    // The read-only flag is already set by now, so it follows the provider even when the text is
    // unchanged.
    if (text == m_strText)
        return false;
    m_strText = text;
    return true;
}

bool CRGuiEditCPnlMeas::StoreText(const QString& text, QString& message)
{
    if (!m_pProvider)
        return true;
    if (text != m_strText) {
        // On refusal m_strText keeps the last accepted text and no command is posted.
        if (!m_pProvider->SetText(text, message))
            return false;
        m_strText = text;
    }
    // Unchanged text gets here too, so Enter ends the edit even when the offered value is left as
    // it is.
    if (m_nLeftBy == LeftEnter)
        GetCPnlMeasHost().PostDwgCommand(RMeasCmd::EditEnd);
    return true;
}

CRGuiCPnlMEdit::CRGuiCPnlMEdit(CRCPnlSet& set) : CRGuiCPnl(set, RCPnlKind::MEdit, false, false)
{
}

CRGuiCPnlMEdit::~CRGuiCPnlMEdit() = default;

void CRGuiCPnlMEdit::Attach(CSbvMeasEdit* provider)
{
    if (provider && !m_pEdit) {
        m_pEdit = AddNew<CRGuiEditCPnlMeas>();
        if (m_pRoot) {
            // The font index is kept across edits, so attaching again adds no second entry to the
            // root's table.
            if (m_nEditFont < 0) {
                // The system's dialog font, in points for the root's font table.
                const QFont dialog = QApplication::font("QDialog");
                m_nEditFont = m_pRoot->AddFont(CRFont(dialog.family(), QFontInfo(dialog).pointSizeF(), false, false, false));
            }
            m_pEdit->m_nFont = m_nEditFont;
        }
    } else if (!provider && m_pEdit) {
        // Focus is released while the edit still exists, before its removal.
        if (m_pRoot)
            m_pRoot->ReleaseFocusIn(this, true, nullptr);
        RemoveChild(m_pEdit->m_nIndex);
        m_pEdit = nullptr;
    }
    m_pProvider = provider;
    if (m_pEdit)
        m_pEdit->m_pProvider = provider;
    Reload(0);
    if (m_pRoot && m_pRoot->IsReady()) {
        Relayout();
        Invalidate();
    }
}

void CRGuiCPnlMEdit::SetSize(int width, int height)
{
    CRGuiCPnl::SetSize(width, height);
    if (!m_pEdit)
        return;
    const RCPnlMetrics& m = CPnlMetrics();
    const int margin = m_pRoot ? m_pRoot->m_nTextMargin : 4;
    const int buttons = GetChild(CanMinimize() ? 2 : 1)->m_x - m_x;
    // Label and edit share the space left of the buttons, less three margins: with buttons at 200
    // and a margin of 4 each is 94 wide, and the edit starts at 102.
    const int w = std::max(0, (buttons - 3 * margin) / 2);
    const int h = std::max(0, m.title - 2);
    PlaceChild(m_pEdit->m_nIndex, w, h, w + 2 * margin, (m.title - h) / 2);
}

void CRGuiCPnlMEdit::Paint(const RECT& clip)
{
    if (!m_pProvider || !m_pEdit || !m_pRoot) {
        CRGuiCPnl::Paint(clip);
        return;
    }
    PaintFrame(false);
    const RCPnlMetrics& m = CPnlMetrics();
    const int margin = m_pRoot->m_nTextMargin;
    const RECT label{m_x + margin, m_y, m_pEdit->m_x - margin, m_y + m.title};
    m_pRoot->DrawText(label, JUSTIFY_RIGHT, GetTitleFont(), GetGuiSkin().m_colors[7], m_pProvider->GetLabel(), false);
    for (int i = 0; i < GetCount(); ++i)
        GetChild(i)->Paint(clip);
}
