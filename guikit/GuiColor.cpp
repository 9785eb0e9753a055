// Colour swatches and the colour dialog they open.
#include "guikit/GuiColor.h"

#include "foundation/ValueList.h"
#include "guikit/GuiDSrc.h"
#include "guikit/GuiMsHndlr.h"
#include "guikit/GuiRoot.h"

#include <QColorDialog>

// Shows a colour and lets the user change it. A left press takes the focus and, on the button of a
// writable swatch, starts a button press; the Released notification opens the dialog. A confirmed
// different colour goes into m_clr and from there through StoreColor to the data source, while
// Reload brings the bound text back into m_clr.
CRGuiColor::CRGuiColor()
{
    m_strType = QStringLiteral("Color");
    m_bTabStop = 1;
}

void CRGuiColor::Paint(const RECT& clip)
{
    if (m_pRoot)
        m_pRoot->DrawColor(this);
}

void CRGuiColor::ChooseColor()
{
    if (!m_pRoot)
        return;
    QColorDialog dialog(QColor(GetRValue(m_clr), GetGValue(m_clr), GetBValue(m_clr)), m_pRoot->window());
    // Custom colours start white on every opening, as the system's colour dialog does here.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid())
        return;
    const COLORREF c = RGB(chosen.red(), chosen.green(), chosen.blue());
    // Confirming the colour already shown stores nothing, so the data is not written needlessly.
    if (c != m_clr) {
        // Must come before StoreColor, which takes no argument and builds its text from m_clr.
        m_clr = c;
        StoreColor();
    }
}

int CRGuiColor::OnNotify(int code, RGuiArg arg)
{
    switch (code) {
    case RGuiCode::Released:
        ChooseColor();
        // The button stays pressed while the dialog is open; then it is let go just as after a
        // cancelled press.
        [[fallthrough]];
    case RGuiCode::Cancelled:
        m_bPressed = 0;
        Invalidate();
        return 1;
    default:
        return CRGui::OnNotify(code, arg);
    }
}

void CRGuiColor::OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath)
{
    Invalidate();
}

bool CRGuiColor::OnMouse(int type, int flags, int x, int y)
{
    if (!m_pRoot || type != RGM_LDOWN)
        return CRGui::OnMouse(type, flags, x, y);
    // When the focus cannot move here, the click is used up without pressing the button.
    if (!IsFocus() && !SetFocus(x, y))
        return true;
    const RECT b = m_pRoot->GetButtonRect(this);
    if (!m_bReadOnly && b.Contains(POINT{x, y}))
        PressButton(this, b, m_bPressed);
    return true;
}

bool CRGuiColor::Reload(int flags)
{
    const bool changed = LoadColor(flags);
    if (IsFocus())
        RevertValue();
    return changed;
}

void CRGuiColor::SetSize(int width, int height)
{
    // The given height is ignored: a swatch is as high as a field.
    m_cx = width;
    m_cy = FieldHeight();
}

// --- bound kind -----------------------------------------------------------------------------

CRGuiColorDSrc::CRGuiColorDSrc(int fieldId)
{
    m_nFieldId = fieldId;
}

std::unique_ptr<CRGui> CRGuiColorDSrc::Clone() const
{
    // m_clr is not copied, so the clone is white until its first load.
    auto clone = std::make_unique<CRGuiColorDSrc>();
    CRGui::CopyTo(*clone);
    return clone;
}

bool CRGuiColorDSrc::OnMouse(int type, int flags, int x, int y)
{
    if (OfferDblClick(this, type))
        return true;
    return CRGuiColor::OnMouse(type, flags, x, y);
}

void CRGuiColorDSrc::StoreColor()
{
    QString text;
    AppendCommaUInt(text, m_clr, false);
    // A swatch cannot refuse a colour: the data source's answer is not used.
    PutBoundText(this, text);
    Invalidate();
}

bool CRGuiColorDSrc::LoadColor(int flags)
{
    bool multiChanged = false;
    const std::optional<QString> text = ReadBoundText(this, multiChanged);
    // Without bound text the shown colour stays as it is and counts as unchanged.
    if (!text)
        return false;
    qsizetype pos = 0;
    const COLORREF c = ReadCommaUInt(*text, pos);
    // A change reported in multiChanged counts even when the colour is the same.
    const bool changed = c != m_clr || multiChanged;
    m_clr = c;
    return changed;
}

bool CRGuiColorDSrc::IsEditOnDemand()
{
    CRGuiDSrc* dsrc = GetDSrc(this);
    return dsrc ? dsrc->IsEditOnDemand(this) : false;
}
