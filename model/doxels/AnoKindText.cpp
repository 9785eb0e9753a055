// The display names of the annotation kinds, as favourites describe them.
#include "model/doxels/SbvDoxAno.h"

#include <iterator>

QString CSbvDoxAno::GetKindText() const
{
    static const char* const names[] = {"Text",  "Line",      "Rectangle",    "Oval",       "Hyperlink", "Freehand",
                                        "Cloud", "Highlight", "PS Rectangle", "PS Polygon", "Dimension", "Polyline"};
    const int kind = m_ano.KindCode;
    return kind >= 0 && kind < int(std::size(names)) ? QString::fromLatin1(names[kind]) : QString();
}
