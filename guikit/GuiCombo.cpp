// Combos: choosing from the drop-down list or the keyboard, storing, reverting, and the kind
// whose choices come from a lookup list.
#include "guikit/GuiCombo.h"

#include "data/LkupLst.h"
#include "foundation/Bitmap.h"
#include "foundation/MsgBox.h"
#include "foundation/Strm.h"
#include "guikit/GuiDSrc.h"
#include "guikit/GuiMsHndlr.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiRootDrop.h"

namespace {

// Keeps the current choice, m_nCurSel, beside the one to go back to, m_nFocusSel. A pick in the
// drop-down list arrives as DropChoice and becomes current; with m_bStoreOnChoice it is stored at
// once. CanLeave stores a choice that still differs from m_nFocusSel, and RevertValue returns to
// m_nFocusSel. The bound kind refills its lookup list on each load and looks up the data's value
// in it to set both.
const RKwdEntry kComboProps[] = {{0, "MaxRows"}, {0, nullptr}};

}  // namespace

CRGuiCombo::CRGuiCombo()
{
    m_strType = QStringLiteral("Combo");
    m_bTabStop = 1;
}

CRGuiCombo::~CRGuiCombo() = default;

bool CRGuiCombo::IsListOpen() const
{
    // A true answer implies that m_pRoot is set, which is why callers use the root afterwards
    // without testing it.
    return m_pRoot && m_pRoot->GetOpenCombo() == this;
}

QString CRGuiCombo::GetText(int flags) const
{
    return m_nCurSel >= 0 ? GetItemText(m_nCurSel) : QString();
}

void CRGuiCombo::Paint(const RECT& clip)
{
    if (m_pRoot)
        m_pRoot->DrawCombo(this);
}

void CRGuiCombo::OpenDropDown()
{
    if (!m_pRoot)
        return;
    std::vector<QString> texts;
    std::vector<QPixmap> images;
    bool anyImage = false;
    const int count = GetCount();
    texts.reserve(size_t(count));
    // Sized for all items, so a picture has the same index as its text; items without a picture
    // keep a null pixmap. When no item has one, no image list is passed at all.
    images.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        texts.push_back(GetItemText(i));
        if (const CRBitmap* picture = GetItemImage(i)) {
            images[size_t(i)] = QPixmap::fromImage(picture->ToImage());
            anyImage = true;
        }
    }
    // The list takes the keyboard, so arrows, Enter and Escape work in it at once.
    m_pRoot->OpenDropDown(this, std::move(texts), m_nCurSel, m_nMaxRows, true, anyImage ? &images : nullptr,
                          true);
}

// This version never refuses and leaves message empty; callers still handle false for kinds that
// override it.
bool CRGuiCombo::SelectItem(int index, QString& message)
{
    m_nCurSel = index;
    StoreValue(GetItemValue(index));
    return true;
}

bool CRGuiCombo::CanLeave()
{
    // The list is closed first, so it does not stay open over a message box or after the focus has
    // gone.
    if (IsListOpen())
        m_pRoot->CloseDropDown();
    if (m_nCurSel == m_nFocusSel)
        return true;
    // Reached only when the choice changed to none, for example from 2 to -1. A combo that had no
    // choice at focus time and still has none passes the test above and can be left.
    if (m_nCurSel < 0) {
        RMessageBox(QStringLiteral("You must make a selection"), MB_OK, QString(), m_pRoot);
        return false;
    }
    QString message;
    if (!SelectItem(m_nCurSel, message)) {
        RMessageBox(message, MB_OK, QString(), m_pRoot);
        return false;
    }
    // What was stored is the new starting point, so a later Escape does not undo it.
    m_nFocusSel = m_nCurSel;
    return true;
}

bool CRGuiCombo::RevertValue()
{
    if (m_nCurSel == m_nFocusSel)
        return false;
    const int focusSel = m_nFocusSel;
    // Both indexes must be real items: with -1 on either side there is no stored choice to replace
    // or no item to store back, and only the display reverts.
    if (m_bStoreOnChoice && m_nCurSel >= 0 && focusSel >= 0) {
        // The choice was stored when it was made: store the value at focus time back, so the
        // data holds what the combo shows again.
        m_nFocusSel = m_nCurSel;
        // The bound StoreValue skips a value equal to the one at m_nFocusSel, hence the swap. With
        // focus choice 2 and current choice 5, m_nFocusSel is 5 during the call, so item 2's value
        // is written; then it becomes 2 again.
        QString message;
        SelectItem(focusSel, message);
        m_nFocusSel = focusSel;
    }
    // SelectItem has already set this in the stored case; the line serves the case where nothing
    // was stored.
    m_nCurSel = focusSel;
    Invalidate();
    return true;
}

int CRGuiCombo::OnNotify(int code, RGuiArg arg)
{
    switch (code) {
    case RGuiCode::Released:
        OpenDropDown();
        [[fallthrough]];
    case RGuiCode::Cancelled:
        m_bPressed = 0;
        Invalidate();
        return 1;
    case RGuiCode::DropChoice: {
        if (m_pRoot)
            m_pRoot->CloseDropDown();
        const int index = int(arg);
        // The index is checked against the current list. Picking the current item again does
        // nothing, except while m_bMulti is set, when it still has to be stored.
        if (index < 0 || index >= GetCount() || (index == m_nCurSel && !m_bMulti))
            return 1;
        m_nCurSel = index;
        if (m_bStoreOnChoice) {
            QString message;
            if (!SelectItem(index, message) && !message.isEmpty())
                RMessageBox(message, MB_OK, QString(), m_pRoot);
        }
        // Cleared only after SelectItem: the bound StoreValue reads m_bMulti and, while it is set,
        // writes even a value equal to the one at focus time.
        m_bMulti = 0;
        Invalidate();
        return 1;
    }
    default:
        return CRGui::OnNotify(code, arg);
    }
}

void CRGuiCombo::OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath)
{
    if (IsFocus()) {
        if (m_pRoot)
            m_pRoot->FocusWindow();
        // From here on, RevertValue and CanLeave measure changes against the choice held when the
        // focus arrived.
        m_nFocusSel = m_nCurSel;
    } else if (IsListOpen()) {
        m_pRoot->CloseDropDown();
    }
    Invalidate();
}

bool CRGuiCombo::OnChar(char32_t ch)
{
    // Space opens the list as the button does. On a read-only combo it goes to the base class like
    // other characters.
    if (ch == U' ' && !m_bReadOnly && m_pRoot) {
        m_pRoot->KeepFocusInView(true);
        m_pRoot->PostStart();
        OpenDropDown();
        return true;
    }
    return CRGui::OnChar(ch);
}

bool CRGuiCombo::OnMouse(int type, int flags, int x, int y)
{
    if (!m_pRoot)
        return false;
    if (type != RGM_LDOWN)
        return CRGui::OnMouse(type, flags, x, y);
    if (!IsFocus() && !SetFocus(x, y))
        return true;
    const RECT b = m_pRoot->GetButtonRect(this);
    const bool onButton = b.Contains(POINT{x, y});
    // A press beside the button only starts a text drag, and only if there is text; it does not
    // open the list.
    if (!onButton) {
        if (!GetText(0).isEmpty())
            StartDragText();
        return true;
    }
    if (!m_bReadOnly)
        PressDropButton(this, b, m_bPressed);
    return true;
}

bool CRGuiCombo::Reload(int flags)
{
    const bool changed = LoadValue(flags);
    if (IsFocus())
        RevertValue();
    return changed;
}

bool CRGuiCombo::ReadProp(CRStrmIn& in)
{
    if (!in.IsObject() && in.MatchProp(kComboProps) == 0) {
        m_nMaxRows = in.GetInt();
        return true;
    }
    return CRGui::ReadProp(in);
}

void CRGuiCombo::SetSize(int width, int height)
{
    m_cx = width;
    m_cy = FieldHeight();
}

void CRGuiCombo::CopyTo(CRGuiCombo& other) const
{
    // Only settings are copied. The selections and the pressed state keep the values the clone was
    // constructed with.
    CRGui::CopyTo(other);
    other.m_nMaxRows = m_nMaxRows;
    other.m_bStoreOnChoice = m_bStoreOnChoice;
    other.m_bBtnWhenFocused = m_bBtnWhenFocused;
}

// --- bound kind -----------------------------------------------------------------------------

CRGuiComboDSrc::CRGuiComboDSrc(int fieldId) : m_pLookup(std::make_unique<CRLkupLst>())
{
    m_nFieldId = fieldId;
    m_bStoreOnChoice = 1;
    m_bBtnWhenFocused = 1;
}

CRGuiComboDSrc::~CRGuiComboDSrc() = default;

std::unique_ptr<CRGui> CRGuiComboDSrc::Clone() const
{
    // The clone has a lookup list of its own, empty until LoadValue fills it.
    auto clone = std::make_unique<CRGuiComboDSrc>();
    CopyTo(*clone);
    return clone;
}

bool CRGuiComboDSrc::OnMouse(int type, int flags, int x, int y)
{
    if (OfferDblClick(this, type))
        return true;
    return CRGuiCombo::OnMouse(type, flags, x, y);
}

const CRBitmap* CRGuiComboDSrc::GetItemImage(int index) const
{
    const CRLkupItem* item = index >= 0 ? m_pLookup->GetItem(index) : nullptr;
    return item ? item->picture : nullptr;
}

int CRGuiComboDSrc::GetCount() const
{
    return m_pLookup->GetCount();
}

QString CRGuiComboDSrc::GetItemText(int index) const
{
    const CRLkupItem* item = index >= 0 ? m_pLookup->GetItem(index) : nullptr;
    return item ? item->desc : QString();
}

QString CRGuiComboDSrc::GetItemValue(int index) const
{
    const CRLkupItem* item = index >= 0 ? m_pLookup->GetItem(index) : nullptr;
    // The list shows desc, but abbrv is what is stored and looked up in the data.
    return item ? item->abbrv : QString();
}

bool CRGuiComboDSrc::LoadValue(int flags)
{
    CRGuiDSrc* dsrc = GetDSrc(this);
    if (!dsrc)
        return false;
    const int multi = m_bMulti;
    const int before = m_nCurSel;
    // Must be read before Clear, because GetText takes the text from the lookup list.
    const QString beforeText = GetText(0);
    m_pLookup->Clear();
    dsrc->FillLookup(this, *m_pLookup);
    QString value;
    dsrc->GetText(this, value);
    int index = -1;
    m_pLookup->FindItem(value, &index);
    m_nCurSel = index;
    // The loaded value is also the new point to revert to, so a choice still pending is dropped by
    // a load.
    m_nFocusSel = index;
    // The text is compared too, since the refilled list may hold another description at the same
    // index.
    return m_nCurSel != before || m_bMulti != multi || GetText(0) != beforeText;
}

QString CRGuiComboDSrc::GetValueText() const
{
    return GetItemValue(m_nCurSel);
}

void CRGuiComboDSrc::StoreValue(const QString& value)
{
    if (!m_bMulti && GetItemValue(m_nFocusSel) == value)
        return;
    // A combo cannot refuse a choice: the data source's answer is not used.
    PutBoundText(this, value);
}
