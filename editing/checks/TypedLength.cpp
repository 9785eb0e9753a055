// Typed lengths in the dimension format of the settings.
#include "editing/checks/TypedLength.h"

#include "foundation/FeetInch.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

namespace {

// The dimension format, read again only when the settings were written since.
int DimFormat()
{
    struct Cache {
        int writeCount = -1;
        decltype(GetAppPrefs()->GetInstanceId()) source{};
        int format = 0;
    };
    static Cache cache;
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return 0;
    if (prefs->GetWriteCount() != cache.writeCount || prefs->GetInstanceId() != cache.source) {
        cache.writeCount = prefs->GetWriteCount();
        cache.source = prefs->GetInstanceId();
        int format = 0;
        cache.format = prefs->ReadInt(RPref::XHair_Dim, format) ? format : 0;
    }
    return cache.format;
}

} // namespace

bool ParseTypedLength(const QString& text, double& value, QString& error)
{
    if (DimFormat() == 2)
        return ParseFeetInch(text, value, error);
    if (ParseDecimalText(text, value, 6, false))
        return true;
    error = QStringLiteral("Invalid decimal value");
    return false;
}
