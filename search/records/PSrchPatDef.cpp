// Search patterns and drawing searches.
#include "search/records/PSrchPatDef.h"

#include "foundation/Strm.h"

namespace {

// Consumes properties until Next returns false and keeps none, so the reader moves past whatever
// the stream holds here. A nested object is left through LeaveLevels rather than walked property
// by property.
void SkipProps(CRStrmIn& in)
{
    while (in.Next()) {
        if (in.IsObject())
            in.LeaveLevels(-1);
    }
}

}  // namespace

CPSrchDwgSrch::~CPSrchDwgSrch() = default;
void CPSrchDwgSrch::WriteProps(CRStrmOut&, int) const {}
void CPSrchDwgSrch::ReadProps(CRStrmIn& in) { SkipProps(in); }

CPSrchPatDef::~CPSrchPatDef() = default;
void CPSrchPatDef::WriteProps(CRStrmOut&, int) const {}
void CPSrchPatDef::ReadProps(CRStrmIn& in) { SkipProps(in); }

void FormatSearchAreaKey(const QString& drawingId, int page, const QString& areaId, QString& out)
{
    out = QString::asprintf("%s-%d-%s", drawingId.toUtf8().constData(), page, areaId.toUtf8().constData());
}
