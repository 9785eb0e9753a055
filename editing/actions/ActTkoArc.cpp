// The arc action and the actions of typed lengths and radii.
#include "editing/actions/ActTkoArc.h"

#include "model/drawing/SorbelDwg.h"
#include "editing/actions/MeasEdit.h"
#include "editing/editor/SbvDoxEd.h"
#include "model/doxels/SbvDoxTko.h"

#include <climits>

// Changes the end of the working measurement and takes the change back: an arc through its last
// three points, a last point moved elsewhere, or one arc exchanged for another. The actions hold
// only arcs and points; each Do and Undo fetches the working measurement again and returns when
// there is none. The display is invalidated before the points change, and Finish closes both
// directions. For a circle, Prepare has to fill the arc first.
RECT CSbvDoxActTkoShape::ClampRect() const
{
    const CSorbelDwg* dwg = m_editor->GetDwg();
    // Half the int limits keep the width of the unbounded rectangle within an int: 1073741823 +
    // 1073741824 = 2147483647, exactly INT_MAX.
    if (!dwg || !dwg->GetImg())
        return {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    RECT rect = dwg->GetImgRect();
    dwg->ImgToDwgRect(rect);
    return rect;
}

// Callers invalidate the old outline before the change; the invalidation here covers the new one.
void CSbvDoxActTkoShape::Finish()
{
    m_editor->AfterAction();
    m_editor->RefreshLegend();
    m_editor->InvalidateEditDox();
    m_editor->ShowRubberFromLast(0);
    m_editor->UpdatePanes();
}

CSbvDoxActTkoCircle::CSbvDoxActTkoCircle(CSbvDoxEd* editor) : CSbvDoxActTkoShape(editor, 1) {}

bool CSbvDoxActTkoCircle::Prepare(QString& message)
{
    const CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko) {
        message = QStringLiteral("At least 3 points are needed");
        return false;
    }
    return m_arc.SetFromLast3Pts(*tko, message) != 0;
}

void CSbvDoxActTkoCircle::Do()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!m_arc.Valid || !tko)
        return;
    // Built before InsertPts works on m_arc, so the radius edit starts from the arc as Prepare
    // left it.
    auto radius = std::make_unique<CSbvMeasEditRad>(m_editor, m_arc);
    const RECT clamp = ClampRect();
    m_editor->InvalidateEditDox();
    m_arc.InsertPts(*tko, clamp);
    SetMeasEdit(std::move(radius));
    Finish();
}

void CSbvDoxActTkoCircle::Undo()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!m_arc.Valid || !tko)
        return;
    m_editor->InvalidateEditDox();
    m_arc.RemovePts(*tko);
    Finish();
}

CSbvDoxActTkoMEditLen::CSbvDoxActTkoMEditLen(CSbvDoxEd* editor, int x, int y)
    : CSbvDoxActTkoShape(editor, 1), m_new{x, y}
{
    if (const CSbvDoxTko* tko = editor->GetEditTko()) {
        // With 5 points this is 4; with none it is -1, which Do and Undo take as nothing to move.
        m_number = tko->GetPtCount() - 1;
        tko->GetPoint(m_number, m_old);
    }
}

void CSbvDoxActTkoMEditLen::Do()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko || m_number < 0)
        return;
    m_editor->InvalidateEditDox();
    tko->SetPoint(m_number, m_new.x, m_new.y);
    SetMeasEdit(std::make_unique<CSbvMeasEditLen>(m_editor));
    Finish();
}

void CSbvDoxActTkoMEditLen::Undo()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko || m_number < 0)
        return;
    m_editor->InvalidateEditDox();
    tko->SetPoint(m_number, m_old.x, m_old.y);
    Finish();
}

CSbvDoxActTkoMEditRad::CSbvDoxActTkoMEditRad(CSbvDoxEd* editor, const CRTkoArc& oldArc, const CRTkoArc& newArc)
    : CSbvDoxActTkoShape(editor, 1), m_old(oldArc), m_new(newArc)
{
}

void CSbvDoxActTkoMEditRad::Do()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    const RECT clamp = ClampRect();
    m_editor->InvalidateEditDox();
    // The old arc's points must go before the new ones come in; Undo does the same with the arcs
    // swapped.
    m_old.RemovePts(*tko);
    m_new.InsertPts(*tko, clamp);
    SetMeasEdit(std::make_unique<CSbvMeasEditRad>(m_editor, m_new));
    Finish();
}

void CSbvDoxActTkoMEditRad::Undo()
{
    CSbvDoxTko* tko = m_editor->GetEditTko();
    if (!tko)
        return;
    const RECT clamp = ClampRect();
    m_editor->InvalidateEditDox();
    m_new.RemovePts(*tko);
    m_old.InsertPts(*tko, clamp);
    Finish();
}
