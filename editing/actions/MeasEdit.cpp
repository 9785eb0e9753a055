// Typed lengths and radii: units of the measurement, the value text and the change a typed
// value makes.
#include "editing/actions/MeasEdit.h"

#include "editing/actions/ActTkoArc.h"
#include "editing/checks/TypedLength.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/CNum.h"
#include "foundation/FeetInch.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDoxTko.h"

// Turns a typed length or radius into an edit action in two stages. The constructors take a
// snapshot of the last segment or the arc, and SetText parses the text, checks it against that
// snapshot, works out the new end point or arc and queues the object on the editor. Apply later
// builds the action from the stored result, does it and pushes it. A refused text queues nothing
// and leaves the earlier result as it was.
CSbvMeasEdit::CSbvMeasEdit(CSbvDoxEd* editor, const CSbvDoxTko* tko, const QString& label)
    : m_label(label), m_editor(editor)
{
    // Millimetres, centimetres and metres are typed as decimals; every other unit (and a
    // measurement without a scale) in feet and inches.
    const CRScale* scale = tko ? tko->GetScaleInForce() : nullptr;
    const int unit = scale ? scale->ActUom : ScaleFoot;
    // The range test relies on the metric units lying next to each other in the enumeration, from
    // ScaleMm to ScaleMeter.
    m_feetInch = unit < ScaleMm || unit > ScaleMeter ? 1 : 0;
}

CSbvMeasEdit::~CSbvMeasEdit() = default;

QString CSbvMeasEdit::FormatValue(double value) const
{
    int dim = 0;
    CSbvPrefs* prefs = GetAppPrefs();
    // Feet and inches need both a feet-inch scale and a stored preference of 2. If the preference
    // is missing or different, even a foot scale shows decimals, such as 2.500 for 2.5.
    if (m_feetInch && prefs && prefs->ReadInt(RPref::XHair_Dim, dim) && dim == 2)
        return FormatFeetInch(value, 16);
    return QString::fromLatin1(RFormatFixed(value, 5, 3));
}

CSbvMeasEditLen::CSbvMeasEditLen(CSbvDoxEd* editor)
    : CSbvMeasEdit(editor, editor ? editor->GetEditTko() : nullptr, QStringLiteral("Last Length:"))
{
    const CSbvDoxTko* tko = editor ? editor->GetEditTko() : nullptr;
    // Without a last segment the length stays 0, which SetText later refuses.
    if (tko && tko->GetLastSegment(m_start, m_end))
        m_length = tko->ScaledDist(m_start, m_end);
    m_typed = m_length;
    m_newEnd = m_end;
}

QString CSbvMeasEditLen::GetText() const { return FormatValue(m_length); }

bool CSbvMeasEditLen::SetText(const QString& text, QString& message)
{
    double typed = 0.0;
    if (!ParseTypedLength(text, typed, message))
        return false;
    // A segment without length (or on a page not to scale) has no direction to stretch along.
    if (m_length == 0.0) {
        message = QStringLiteral("The last segment has no length to change");
        return false;
    }
    m_typed = typed;
    // The ratio is taken from the original segment, so typing again does not build on the previous
    // try. From (100,100) to (200,100) with length 10, typing 15 gives 1.5 and a new end of
    // (250,100).
    const double ratio = typed / m_length;
    m_newEnd = {LONG(int((m_end.x - m_start.x) * ratio + 0.5) + m_start.x),
                LONG(int((m_end.y - m_start.y) * ratio + 0.5) + m_start.y)};
    m_editor->QueueMeasEdit(this);
    return true;
}

void CSbvMeasEditLen::Apply()
{
    auto action = std::make_unique<CSbvDoxActTkoMEditLen>(m_editor, m_newEnd.x, m_newEnd.y);
    action->Do();
    m_editor->PushAction(std::move(action));
}

CSbvMeasEditRad::CSbvMeasEditRad(CSbvDoxEd* editor, const CRTkoArc& arc)
    : CSbvMeasEdit(editor, editor ? editor->GetEditTko() : nullptr, QStringLiteral("Arc Radius:")),
      m_arc(arc), m_newArc(arc)
{
    if (const CSbvDoxTko* tko = editor ? editor->GetEditTko() : nullptr)
        m_perPixel = tko->GetXPerPix();
}

QString CSbvMeasEditRad::GetText() const { return FormatValue(m_arc.Radius * m_perPixel); }

bool CSbvMeasEditRad::SetText(const QString& text, QString& message)
{
    double typed = 0.0;
    if (!ParseTypedLength(text, typed, message))
        return false;
    // This guards the division below. At 0.05 units per pixel, a typed 10 becomes a radius of 200
    // pixels.
    if (m_perPixel == 0.0) {
        message = QStringLiteral("The page is not to scale: no radius can be typed");
        return false;
    }
    // The radius is tried on a copy, because SetRadius can fail after it has already changed the
    // arc; m_newArc only ever receives an accepted one.
    CRTkoArc arc = m_arc;
    if (!arc.SetRadius(typed / m_perPixel, message))
        return false;
    m_newArc = arc;
    m_editor->QueueMeasEdit(this);
    return true;
}

void CSbvMeasEditRad::Apply()
{
    auto action = std::make_unique<CSbvDoxActTkoMEditRad>(m_editor, m_arc, m_newArc);
    action->Do();
    m_editor->PushAction(std::move(action));
}
