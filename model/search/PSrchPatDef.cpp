// Search patterns and drawing searches.
#include "model/search/PSrchPatDef.h"

CPSrchDwgSrch::~CPSrchDwgSrch() = default;

CPSrchPatDef::~CPSrchPatDef() = default;

void FormatSearchAreaKey(const QString& drawingId, int page, const QString& areaId, QString& out)
{
    out = QString::asprintf("%s-%d-%s", drawingId.toUtf8().constData(), page, areaId.toUtf8().constData());
}
