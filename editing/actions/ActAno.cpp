// Annotation actions.
#include "editing/actions/ActAno.h"

#include "editing/actions/ActKeys.h"
#include "editing/actions/ActStore.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/Font.h"
#include "model/doxels/SbvDoxAno.h"

namespace {

// Changes annotations and puts the former state back on Undo. The point, stroke and text actions
// work on the editor's current edit annotation and do nothing without one. The property actions
// handle one doxel at a time: ApplyTo records the old value and sets the new one, RestoreOn sets
// the recorded one, and the derived classes supply only Applies, Get and Set. Undo relies on what
// Do recorded, so Do has to come first.
CSbvDoxAno* AsAno(CSbvDox* dox) { return dynamic_cast<CSbvDoxAno*>(dox); }

bool HasCap(const CSbvDoxAno& ano, int cap) { return (ano.GetAnoVals().Caps & cap) != 0; }

}  // namespace

CSbvDoxActAnoAddPt::CSbvDoxActAnoAddPt(CSbvDoxEd* editor, int x, int y, bool newList)
    : CSbvDoxAct(editor, 0), m_newList(newList), m_pt{x, y}
{
}

void CSbvDoxActAnoAddPt::Do()
{
    CSbvDoxAno* ano = m_editor->GetEditAno();
    if (!ano)
        return;
    // Invalidated before and after the change, so that both the old and the new extent are
    // repainted.
    m_editor->InvalidateEditDox();
    ano->AddPoint(m_pt.x, m_pt.y, m_newList);
    ano->RecalcBounds();
    m_editor->InvalidateEditDox();
    m_editor->AfterAction();
    m_editor->UpdatePanes();
}

void CSbvDoxActAnoAddPt::Undo()
{
    CSbvDoxAno* ano = m_editor->GetEditAno();
    if (!ano)
        return;
    m_editor->InvalidateEditDox();
    // Takes off whichever point is last, so later points must already have been undone.
    ano->RemoveLastPoint();
    ano->RecalcBounds();
    m_editor->InvalidateEditDox();
    m_editor->AfterAction();
    m_editor->UpdatePanes();
}

CSbvDoxActAnoEditPt::CSbvDoxActAnoEditPt(CSbvDoxEd* editor, int x, int y, int index)
    : CSbvDoxAct(editor, 0), m_index(index), m_new{x, y}
{
}

void CSbvDoxActAnoEditPt::Do()
{
    CSbvDoxAno* ano = m_editor->GetEditAno();
    // Fills m_old for Undo; an index without a point ends the action before anything changes.
    if (!ano || !ano->GetPoint(m_index, m_old))
        return;
    m_editor->InvalidateEditDox();
    ano->SetPoint(m_index, m_new.x, m_new.y);
    m_editor->AfterAction();
    m_editor->InvalidateEditDox();
    m_editor->UpdatePanes();
    m_editor->ClearFeedback();
}

void CSbvDoxActAnoEditPt::Undo()
{
    CSbvDoxAno* ano = m_editor->GetEditAno();
    if (!ano)
        return;
    m_editor->InvalidateEditDox();
    // Writes back the position that Do read, under the same index, so the order of the points must
    // be the same as it was then.
    ano->SetPoint(m_index, m_old.x, m_old.y);
    m_editor->InvalidateEditDox();
    m_editor->AfterAction();
    m_editor->UpdatePanes();
}

CSbvDoxActScrbAddPt::CSbvDoxActScrbAddPt(CSbvDoxEd* editor) : CSbvDoxAct(editor, 0) {}

void CSbvDoxActScrbAddPt::Undo()
{
    auto* scrb = dynamic_cast<CSbvDoxAnoScrb*>(m_editor->GetEditAno());
    // Without points of its own this action has no stroke to remove, and the last list would be
    // another's. The check for empty lists also guards the back() call below, which needs at least
    // one element.
    if (m_pts.empty() || !scrb || scrb->GetLists().empty())
        return;
    m_editor->InvalidateEditDox();
    // The whole stroke goes: its point list, not only its last point.
    for (int n = scrb->GetLists().back().GetCount(); n > 0; --n)
        scrb->RemoveLastPoint();
    scrb->RecalcBounds();
    m_editor->InvalidateEditDox();
    m_editor->AfterAction();
}

// Keeps its own copy of the font, so the caller's may go away. A null font means that the
// annotation's font is left alone by both Do and Undo.
CSbvDoxActAnoDesc::CSbvDoxActAnoDesc(CSbvDoxEd* editor, const QString& text, const CRFont* font, COLORREF color)
    : CSbvDoxAct(editor, 0), m_color(color), m_text(text), m_font(font ? std::make_unique<CRFont>(*font) : nullptr)
{
}

// Defined here because the header only forward-declares CRFont, and unique_ptr needs the complete
// type to delete it.
CSbvDoxActAnoDesc::~CSbvDoxActAnoDesc() = default;

void CSbvDoxActAnoDesc::Do()
{
    CSbvDoxAno* ano = m_editor->GetEditAno();
    if (!ano)
        return;
    m_editor->InvalidateEditDox();
    // One colour serves two fields: annotations with the text colour capability take it as text
    // colour, the others as line colour. Undo repeats the test to reach the same field.
    const bool textColor = HasCap(*ano, CSbvDoxAno::CapTextColor);
    m_oldColor = textColor ? ano->GetAnoVals().TextColor : ano->GetAnoVals().LineColor;
    m_oldText = ano->GetDesc();
    // A copy, since the annotation's own font may be replaced below; null records that it had
    // none.
    m_oldFont = ano->GetFont() ? std::make_unique<CRFont>(*ano->GetFont()) : nullptr;
    if (textColor)
        ano->SetTextColor(m_color);
    else
        ano->SetLineColor(m_color);
    // Only AnoText keeps its line breaks. For the other types "A\r\nB" becomes "A B": the carriage
    // return turns into a space and the line feed is removed. Trimming then drops the space that a
    // break at the end leaves.
    if (ano->GetTypeName() == QLatin1String("AnoText")) {
        ano->SetDesc(m_text);
    } else {
        QString line = m_text;
        line.replace(QLatin1Char('\r'), QLatin1Char(' '));
        line.remove(QLatin1Char('\n'));
        ano->SetDesc(line.trimmed());
    }
    if (m_font)
        ano->SetFont(m_font.get());
    m_editor->AfterAction();
    m_editor->InvalidateEditDox();
    m_editor->UpdatePanes();
}

void CSbvDoxActAnoDesc::Undo()
{
    CSbvDoxAno* ano = m_editor->GetEditAno();
    if (!ano)
        return;
    m_editor->InvalidateEditDox();
    if (HasCap(*ano, CSbvDoxAno::CapTextColor))
        ano->SetTextColor(m_oldColor);
    else
        ano->SetLineColor(m_oldColor);
    // The old text goes back exactly as it was read, without the line break handling of Do.
    ano->SetDesc(m_oldText);
    if (m_font)
        ano->SetFont(m_oldFont.get());
    m_editor->AfterAction();
    m_editor->InvalidateEditDox();
    m_editor->UpdatePanes();
}

// The template bodies stand in this file, not in the header, so a new property class has to be
// defined here too, or the template explicitly instantiated for its type.
template <typename T>
void CSbvDoxActAnoProp<T>::ApplyTo(CSbvDox* dox, int inSelection)
{
    CSbvDoxAno* ano = AsAno(dox);
    if (!ano || !Applies(*ano))
        return;
    // Each annotation overwrites m_old, so for a selection only the map keeps every old value
    // apart. Applying again records the values found at that time.
    m_old = Get(*ano);
    if (inSelection)
        m_olds[DoxKey(*ano)] = m_old;
    Set(*ano, m_value);
}

template <typename T>
void CSbvDoxActAnoProp<T>::RestoreOn(CSbvDox* dox, int inSelection)
{
    CSbvDoxAno* ano = AsAno(dox);
    if (!ano || !Applies(*ano))
        return;
    // The working annotation is not looked up in the map; its old value is in m_old.
    if (!inSelection) {
        Set(*ano, m_old);
        return;
    }
    // A doxel without a recorded value gets m_missing, or stays as it is when there is none. Line
    // thickness, for example, falls back to 1, while a layer is left unchanged.
    if (const auto it = m_olds.find(DoxKey(*ano)); it != m_olds.end())
        Set(*ano, it->second);
    else if (m_missing)
        Set(*ano, *m_missing);
}

// The last nullopt leaves the outer optional empty, so an unrecorded doxel is skipped; it does not
// mean "set no arrows".
CSbvDoxActAnoArrow::CSbvDoxActAnoArrow(CSbvDoxEd* editor, const CRArrow& arrows)
    : CSbvDoxActAnoProp(editor, arrows, std::nullopt, std::nullopt)
{
}

bool CSbvDoxActAnoArrow::Applies(const CSbvDoxAno& ano) const { return HasCap(ano, CSbvDoxAno::CapArrow); }

std::optional<CRArrow> CSbvDoxActAnoArrow::Get(const CSbvDoxAno& ano) const
{
    // Copied by value, so that the old arrows survive the Set that follows.
    return ano.GetArrow() ? std::optional<CRArrow>(*ano.GetArrow()) : std::nullopt;
}

void CSbvDoxActAnoArrow::Set(CSbvDoxAno& ano, const std::optional<CRArrow>& value) const
{
    // The pointer leads into the action's stored value; null passes on that there were no arrows.
    ano.SetArrow(value ? &*value : nullptr);
}

CSbvDoxActAnoColor::CSbvDoxActAnoColor(CSbvDoxEd* editor, COLORREF color, int which)
    : CSbvDoxActAnoProp(editor, color, 0, COLORREF(0)), m_which(which)
{
}

// The line colour applies to every annotation, the background colour only to those with the
// capability. Any value of m_which other than 0 counts as background, here as in Get and Set.
bool CSbvDoxActAnoColor::Applies(const CSbvDoxAno& ano) const
{
    return m_which == 0 || HasCap(ano, CSbvDoxAno::CapBkColor);
}

COLORREF CSbvDoxActAnoColor::Get(const CSbvDoxAno& ano) const
{
    return m_which == 0 ? ano.GetAnoVals().LineColor : ano.GetAnoVals().BkColor;
}

void CSbvDoxActAnoColor::Set(CSbvDoxAno& ano, const COLORREF& value) const
{
    if (m_which == 0)
        ano.SetLineColor(value);
    else
        ano.SetBkColor(value);
}

// The font is copied once into a shared constant object, so m_old and the map can hold the same
// old font without copying it again.
CSbvDoxActAnoFont::CSbvDoxActAnoFont(CSbvDoxEd* editor, const CRFont& font)
    : CSbvDoxActAnoProp(editor, std::make_shared<const CRFont>(font), nullptr, std::nullopt)
{
}

bool CSbvDoxActAnoFont::Applies(const CSbvDoxAno& ano) const { return HasCap(ano, CSbvDoxAno::CapFont); }

std::shared_ptr<const CRFont> CSbvDoxActAnoFont::Get(const CSbvDoxAno& ano) const
{
    return ano.GetFont() ? std::make_shared<const CRFont>(*ano.GetFont()) : nullptr;
}

void CSbvDoxActAnoFont::Set(CSbvDoxAno& ano, const std::shared_ptr<const CRFont>& value) const
{
    ano.SetFont(value.get());
}

CSbvDoxActAnoFontSz::CSbvDoxActAnoFontSz(CSbvDoxEd* editor) : CSbvDoxAct(editor, 0) { m_qty = 0; }

// Flips each annotation from its own state, so a mixed selection stays mixed and no old value
// needs recording: 0 becomes true, anything else false.
void CSbvDoxActAnoFontSz::ApplyTo(CSbvDox* dox, int)
{
    CSbvDoxAno* ano = AsAno(dox);
    if (ano && HasCap(*ano, CSbvDoxAno::CapFont))
        ano->SetScaleFont(ano->GetAnoVals().ScaleFont == 0);
}

CSbvDoxActAnoLayer::CSbvDoxActAnoLayer(CSbvDoxEd* editor, const QString& layerId)
    : CSbvDoxActAnoProp(editor, layerId, QString(), std::nullopt)
{
}

// The announcement comes after the base class has done its work, in Undo as well, because a
// changed layer concerns more than the annotation itself.
void CSbvDoxActAnoLayer::Do()
{
    CSbvDoxAct::Do();
    AnnounceDoxSetChanged();
}

void CSbvDoxActAnoLayer::Undo()
{
    CSbvDoxAct::Undo();
    AnnounceDoxSetChanged();
}

bool CSbvDoxActAnoLayer::Applies(const CSbvDoxAno&) const { return true; }

QString CSbvDoxActAnoLayer::Get(const CSbvDoxAno& ano) const { return ano.GetLayerID(); }

void CSbvDoxActAnoLayer::Set(CSbvDoxAno& ano, const QString& value) const { ano.SetLayerID(value); }

CSbvDoxActAnoLnThk::CSbvDoxActAnoLnThk(CSbvDoxEd* editor, int thickness)
    : CSbvDoxActAnoProp(editor, thickness, 1, 1)
{
}

bool CSbvDoxActAnoLnThk::Applies(const CSbvDoxAno& ano) const { return HasCap(ano, CSbvDoxAno::CapLineThk); }

int CSbvDoxActAnoLnThk::Get(const CSbvDoxAno& ano) const { return ano.GetAnoVals().LineThk; }

void CSbvDoxActAnoLnThk::Set(CSbvDoxAno& ano, const int& value) const { ano.SetLineThk(value); }

// The 1 only fills m_old until the first ApplyTo replaces it; 255 is what a doxel without a
// recorded value gets on Undo.
CSbvDoxActAnoTrans::CSbvDoxActAnoTrans(CSbvDoxEd* editor, int alpha) : CSbvDoxActAnoProp(editor, alpha, 1, 255) {}

// No capability is asked for; doxels that are not annotations have already been dropped by the
// cast in ApplyTo and RestoreOn.
bool CSbvDoxActAnoTrans::Applies(const CSbvDoxAno&) const { return true; }

int CSbvDoxActAnoTrans::Get(const CSbvDoxAno& ano) const { return ano.GetAnoVals().Trans; }

void CSbvDoxActAnoTrans::Set(CSbvDoxAno& ano, const int& value) const { ano.SetTrans(value); }
