// The typed-value base: units of the measurement and the value text.
#include "editing/actions/MeasEdit.h"

#include "foundation/CNum.h"
#include "foundation/FeetInch.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "model/doxels/SbvDoxTko.h"

CSbvMeasEdit::CSbvMeasEdit(CSbvDoxEd* editor, const CSbvDoxTko* tko, const QString& label)
    : m_label(label), m_editor(editor)
{
    // Millimetres, centimetres and metres are typed as decimals; every other unit (and a
    // measurement without a scale) in feet and inches.
    const CRScale* scale = tko ? tko->GetScaleInForce() : nullptr;
    const int unit = scale ? scale->ActUom : ScaleFoot;
    m_feetInch = unit < ScaleMm || unit > ScaleMeter ? 1 : 0;
}

CSbvMeasEdit::~CSbvMeasEdit() = default;

QString CSbvMeasEdit::FormatValue(double value) const
{
    int dim = 0;
    CSbvPrefs* prefs = GetAppPrefs();
    if (m_feetInch && prefs && prefs->ReadInt(RPref::XHair_Dim, dim) && dim == 2)
        return FormatFeetInch(value, 16);
    return QString::fromLatin1(RFormatFixed(value, 5, 3));
}
