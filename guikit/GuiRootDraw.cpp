// The element painters: each draws one element kind completely.
#include "guikit/GuiRoot.h"

#include "foundation/Bitmap.h"
#include "guikit/GuiChkBox.h"
#include "guikit/GuiColor.h"
#include "guikit/GuiCombo.h"
#include "guikit/GuiCtrlEdit.h"
#include "guikit/GuiSkin.h"
#include "guikit/GuiSlider.h"
#include "guikit/GuiSmart.h"
#include "guikit/GuiSpin.h"

#include <QPainter>

namespace {

// Paints text fields, check boxes, colour swatches, combos and sliders straight from the state of
// the element passed in. A painter reads the GS_ flags, settles the back colour through the
// element's GetBackColor, frames the rectangle, fills it and then puts text, image or button on
// it. Framing gets the rectangle by reference and so comes before the fill, which has to use what
// the frame left. The edit, smart and spin painters only choose colours, button kind and text, and
// leave the drawing to DrawTextField.
const QString kVarious = QStringLiteral("<various>");
const QString kBigWarn = QStringLiteral("##############");

}  // namespace

void CRGuiRoot::DrawTextField(CRGuiEdit* field, COLORREF back, COLORREF text, int button, bool pressed,
                              const QString& shown, bool bigWarn, bool wordBreak)
{
    const int state = field->GetState();
    // The colour passed in is the default; whatever the element leaves in it serves both the fill
    // and the text background, so the two match.
    field->GetBackColor(field, back);
    RECT r = field->GetRect();
    FrameIfStandAlone(r, state);
    FillRect(r, back);
    // The button needs the focus and a field that is not read-only, so callers can pass their
    // button kind regardless of the state.
    if (button != FieldButtonNone && (state & GS_FOCUS) && !(state & GS_READONLY)) {
        const RECT b = GetButtonRect(field);
        if (button == FieldButtonSpin)
            DrawSpinArrows(b);
        else
            DrawDropButton(b, pressed, state);
        // The text area ends where the button begins, which also makes the width test below
        // stricter while the button shows.
        r.right = b.left;
    }
    r.left += 3;
    r.right -= 4;
    r.top += 1;
    r.bottom -= 1;
    // The width is compared after the margins are off: a field from x 10 to 110 without frame or
    // button leaves 13 to 106, so text 93 pixels wide is shown and text of 94 turns into hashes.
    // Without bigWarn nothing is measured.
    const bool tooWide = bigWarn && MeasureText(shown, field).cx > r.right - r.left;
    FillAndDrawText(r, field->m_nJustify, field->GetFontIndex(), text, back, tooWide ? kBigWarn : shown, wordBreak);
    // Painting the field also puts its open editor back in place, but not while the keyboard focus
    // is outside this root and its child windows.
    if (field->GetOpenEditor() && HasKeyboardFocus())
        PlaceCtrl(false);
}

void CRGuiRoot::DrawEdit(CRGuiEdit* field, COLORREF text)
{
    // The text colour is the caller's, so a read-only state does not change it here.
    DrawTextField(field, m_colors[ClrFieldBack], text, field->m_bButton ? FieldButtonDrop : FieldButtonNone,
                  field->m_bPressed != 0, field->GetDisplayText(), field->m_bBigWarn != 0, field->m_bMultiLine != 0);
}

void CRGuiRoot::DrawSmart(CRGuiSmart* field)
{
    const int state = field->GetState();
    // Without the focus the field takes the window's background colour; the field colour appears
    // only with the focus.
    DrawTextField(field, m_colors[(state & GS_FOCUS) ? ClrFieldBack : ClrBackground],
                  m_colors[(state & GS_READONLY) ? ClrReadOnlyText : ClrText], FieldButtonDrop,
                  field->m_bBtnPressed != 0, field->GetDisplayText(), field->m_bBigWarn != 0,
                  field->m_bMultiLine != 0);
}

void CRGuiRoot::DrawSpin(CRGuiSpin* field)
{
    const int state = field->GetState();
    // Mixed values show the placeholder instead of the field's own text. The hash warning is off,
    // so a text that is too wide is passed on as it is.
    DrawTextField(field, m_colors[(state & GS_FOCUS) ? ClrFieldBack : ClrBackground],
                  m_colors[(state & GS_READONLY) ? ClrReadOnlyText : ClrText], FieldButtonSpin, false,
                  field->m_bMulti ? kVarious : field->m_strText, false, false);
}

void CRGuiRoot::DrawCheck(CRGuiChkBox* box)
{
    const int state = box->GetState();
    COLORREF back = m_colors[ClrBackground];
    box->GetBackColor(box, back);
    // The box position comes from the element itself, not from r, so the frame drawn below does
    // not move the image.
    const RECT check = GetCheckRect(box);
    RECT r = box->GetRect();
    if ((state & GS_FOCUS) && (state & GS_STANDALONE))
        DrawFrame(r);
    FillRect(r, back);
    int image;
    // Mixed state wins over focus and check. Otherwise m_bAlwaysActive gives the focused pair
    // without the focus: a checked box without either uses image 10, and 8 once it has one of
    // them.
    if (box->m_bMulti)
        image = 14;
    else if ((state & GS_FOCUS) || box->m_bAlwaysActive)
        image = box->GetCheck() ? 8 : 9;
    else
        image = box->GetCheck() ? 10 : 11;
    DrawImage(check, image);
    if (box->m_bMulti) {
        const RECT t{check.right + m_nTextMargin, r.top, r.right, r.bottom};
        FillAndDrawText(t, JUSTIFY_LEFT, box->GetFontIndex(), box->m_clrText, back, kVarious, false);
    }
}

void CRGuiRoot::DrawColor(CRGuiColor* swatch)
{
    const int state = swatch->GetState();
    RECT r = swatch->GetRect();
    FrameIfStandAlone(r, state);
    if ((state & GS_FOCUS) && !(state & GS_READONLY)) {
        const RECT b = GetButtonRect(swatch);
        // The button goes first and r is cut at its left edge, so the fill below cannot paint over
        // it.
        DrawDropButton(b, swatch->m_bPressed != 0, state);
        r.right = b.left;
    }
    // A mixed swatch has no single colour to show, so it gets a normal background with the
    // placeholder; GetBackColor is not asked for a plain swatch.
    if (swatch->m_bMulti) {
        COLORREF back = m_colors[ClrFieldBack];
        swatch->GetBackColor(swatch, back);
        FillRect(r, back);
        const RECT t{r.left + 3, r.top + 1, r.right - 3, r.bottom - 1};
        FillAndDrawText(t, JUSTIFY_LEFT, swatch->GetFontIndex(), swatch->m_clrText, back, kVarious, false);
    } else {
        FillRect(r, swatch->m_clr);
    }
}

void CRGuiRoot::DrawCombo(CRGuiCombo* combo)
{
    const int state = combo->GetState();
    // With m_bBtnWhenFocused set the button waits for the focus; with it clear the button shows
    // all the time. Read-only hides it in both cases.
    const bool button = !combo->m_bReadOnly && ((state & GS_FOCUS) || !combo->m_bBtnWhenFocused);
    QString text;
    const CRBitmap* image = nullptr;
    if (combo->m_bMulti) {
        text = kVarious;
    } else if (combo->GetCurSel() >= 0) {
        text = combo->GetItemText(combo->GetCurSel());
        image = combo->GetItemImage(combo->GetCurSel());
    }
    COLORREF back = m_colors[ClrFieldBack];
    combo->GetBackColor(combo, back);
    RECT r = combo->GetRect();
    FrameIfStandAlone(r, state);
    if (button) {
        const RECT b = GetButtonRect(combo);
        DrawDropButton(b, combo->m_bPressed != 0, state);
        r.right = b.left;
    }
    FillRect(r, back);
    r.left += m_nTextMargin;
    r.right -= m_nTextMargin;
    // The image draws directly on the painter, which is null outside a paint, hence the second
    // test.
    if (image && m_pDC) {
        // The side is taken before r loses its top and bottom pixel. With r 20 high and starting
        // at x 4, the image fills 5 to 23 and the text starts at 28 with a margin of 4.
        const int side = r.bottom - r.top;
        const RECT square{r.left + 1, r.top + 1, r.left + side - 1, r.bottom - 1};
        image->Draw(*m_pDC, square, nullptr);
        r.left += side + m_nTextMargin;
    }
    r.top += 1;
    r.bottom -= 1;
    const COLORREF color = m_colors[combo->m_bReadOnly ? ClrReadOnlyText : ClrText];
    FillAndDrawText(r, combo->m_nJustify, combo->GetFontIndex(), color, back, text, false);
}

void CRGuiRoot::GetSliderTrack(const CRGuiSlider* slider, int& left, int& right) const
{
    const RECT r = slider->GetRect();
    // A tenth of the width, rounded, stays free at each end: 198 pixels give an inset of 20. The
    // element's unframed rectangle is used, so the result does not depend on focus or frame.
    const int inset = int((r.right - r.left) * 0.1 + 0.5);
    left = r.left + inset;
    right = r.right - inset;
}

void CRGuiRoot::DrawSlider(CRGuiSlider* slider)
{
    const int state = slider->GetState();
    COLORREF back = m_colors[(state & GS_FOCUS) ? ClrFieldBack : ClrBackground];
    slider->GetBackColor(slider, back);
    int left = 0;
    int right = 0;
    GetSliderTrack(slider, left, right);
    // Both ends of the range count, so 0 to 9 has ten positions: on a track from 20 to 180,
    // position 5 puts the thumb at 20 + 80 = 100. The test for a positive span avoids a division
    // by zero.
    const int span = slider->m_nMax - slider->m_nMin + 1;
    const int thumb = left + int(double(right - left) * (slider->m_nPos - slider->m_nMin) / (span > 0 ? span : 1) + 0.5);
    RECT r = slider->GetRect();
    FrameIfStandAlone(r, state);
    FillRect(r, back);
    // Without the focus mixed values show as text and the track is skipped; with the focus the
    // track and thumb appear at m_nPos even then.
    if (slider->m_bMulti && !(state & GS_FOCUS)) {
        const RECT t{r.left + 3, r.top + 1, r.right - 3, r.bottom - 1};
        FillAndDrawText(t, JUSTIFY_LEFT, slider->GetFontIndex(), slider->m_clrText, back, kVarious, false);
        return;
    }
    // The groove takes four rows from y to y + 3, grey and dark above, two light ones below, which
    // makes it look sunken. The order matters where lines meet at the corners, because later ones
    // paint over earlier ones.
    const int y = (r.top + r.bottom) / 2;
    DrawColorLine(left, y + 2, left, y, RGB(160, 160, 160));
    DrawColorLine(left, y, right - 1, y, RGB(160, 160, 160));
    DrawColorLine(left + 1, y + 1, right - 2, y + 1, RGB(105, 105, 105));
    DrawColorLine(left + 1, y + 2, right - 2, y + 2, RGB(227, 227, 227));
    DrawColorLine(right - 2, y + 2, right - 1, y, RGB(227, 227, 227));
    DrawColorLine(left, y + 3, right - 1, y + 3, RGB(240, 240, 240));
    DrawColorLine(right - 1, y + 3, right - 1, y - 1, RGB(240, 240, 240));
    const int width = right - left;
    const int spacing = width / 10;
    // The pixels left over by the division are split between both sides: a width of 164 gives a
    // spacing of 16 and a first mark at left + 2. The eleven marks do not depend on the slider's
    // range.
    const int first = left + (width % 10) / 2;
    const int quarter = (r.top + y) / 2;
    for (int i = 0; i <= 10; ++i) {
        const int x = first + i * spacing;
        const int length = (i == 0 || i == 10) ? 4 : 3;
        // The marks share their lower edge, so the longer end marks reach one pixel further up.
        FillRect({x, quarter - length + 1, x + 1, quarter + 1}, RGB(0, 0, 0));
    }
    // Drawn last so that the thumb covers track and marks; the 20-pixel-wide image is centred on
    // the computed x.
    GetGuiSkin().DrawImage(58, {thumb - 10, r.top + 2, thumb + 10, r.bottom + 2}, this);
}
