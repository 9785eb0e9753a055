// Element state kept in the settings.
#include "guikit/GuiCnfgPrefs.h"

#include "foundation/SbvPrefs.h"

// Forwards each call to the application's settings object, fetched anew every time; without one,
// reads find nothing and writes are dropped.
bool CRGuiCnfgPrefs::ReadStr(const QString& key, QString& out)
{
    CSbvPrefs* prefs = GetAppPrefs();
    return prefs && prefs->ReadStr(key, out) != 0;
}

int CRGuiCnfgPrefs::FindFirstValue(const QString& prefix, const RKwdEntry* table, QString& out)
{
    CSbvPrefs* prefs = GetAppPrefs();
    return prefs ? prefs->FindFirstValue(prefix, table, out) : 0;
}

void CRGuiCnfgPrefs::WriteStr(const QString& key, const QString& text)
{
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteStr(key, text);
}
