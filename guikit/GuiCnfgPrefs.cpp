// Element state kept in the settings.
#include "guikit/GuiCnfgPrefs.h"

#include "foundation/Prefs.h"

bool CRGuiCnfgPrefs::ReadStr(const QString& key, QString& out)
{
    return m_prefs.ReadStr(key, out) != 0;
}

int CRGuiCnfgPrefs::FindFirstValue(const QString& prefix, const RKwdEntry* table, QString& out)
{
    return m_prefs.FindFirstValue(prefix, table, out);
}

void CRGuiCnfgPrefs::WriteStr(const QString& key, const QString& text)
{
    m_prefs.WriteStr(key, text);
}
