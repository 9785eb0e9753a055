// Typed lengths in the dimension format of the settings.
#include "editing/checks/TypedLength.h"

#include "foundation/FeetInch.h"
#include "foundation/PrefCache.h"
#include "foundation/PrefNames.h"

namespace {

// "XHair/Dim"; 0 when missing.
int DimFormat()
{
    static CRPrefCache<int> format(0, [](CRPrefs& prefs, int& value) {
        // Set first, because a missing setting may leave value untouched.
        value = 0;
        prefs.ReadInt(RPref::XHair_Dim, value);
    });
    return format.Get();
}

} // namespace

bool ParseTypedLength(const QString& text, double& value, QString& error)
{
    // The result is final: a text refused here is not tried as a decimal. 5'6" gives 5.5.
    if (DimFormat() == 2)
        return ParseFeetInch(text, value, error);
    if (ParseDecimalText(text, value, 6, false))
        return true;
    // Replaces the decimal parser's bare false with a reason the user can read.
    error = QStringLiteral("Invalid decimal value");
    return false;
}
