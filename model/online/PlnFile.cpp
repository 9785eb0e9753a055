/*
 * Pairs a stored flag with the registry key of the ".pln" extension under HKEY_CLASSES_ROOT: the
 * setter changes the registry first and the flag after it, while the getter reads the flag alone.
 */
#include "model/online/PlnFile.h"

#include "foundation/PrefNames.h"
#include "foundation/Prefs.h"
#include "foundation/SysUtil.h"

int GetPlnFileHandling(CRPrefs& prefs)
{
    int on = 0;
    prefs.ReadBool(RPref::PlnFile_Handle, on);
    return on;
}

void SetPlnFileHandling(CRPrefs& prefs, bool on)
{
    const QString ext = QStringLiteral(".pln");
    if (on)
        RegSetDefaultStr(RegOpenCreateKey(HKEY_CLASSES_ROOT, ext, GetRegViewFlag()), QStringLiteral("Veltrano.Document"));
    else
        RegDeleteKeyTree(HKEY_CLASSES_ROOT, ext, GetRegViewFlag());
    prefs.WriteInt(RPref::PlnFile_Handle, on ? 1 : 0);
}
