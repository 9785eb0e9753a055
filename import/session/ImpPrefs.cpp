// The import's settings over the program's settings store.
#include "import/session/ImpPrefs.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

namespace {

// The fallback comes back both when there is no settings store and when the store's read fails, so
// the getters below need no check of their own.
int ReadInt(QLatin1String name, int fallback)
{
    int value = fallback;
    if (CRPrefs* prefs = GetAppPrefs(); !prefs || !prefs->ReadInt(QString(name), value))
        return fallback;
    return value;
}

QString ReadStr(QLatin1String name, const QString& fallback = {})
{
    QString value;
    if (CRPrefs* prefs = GetAppPrefs(); !prefs || !prefs->ReadStr(QString(name), value))
        return fallback;
    return value;
}

// Without a settings store the value is dropped silently, and the setters built on this report
// nothing.
void WriteStr(QLatin1String name, const QString& value)
{
    if (CRPrefs* prefs = GetAppPrefs())
        prefs->WriteStr(QString(name), value);
}

}  // namespace

namespace RImpPrefs {

int ColorOutput() { return ReadInt(RPref::ImportColorOutput, 1); }
int DpiOutput() { return ReadInt(RPref::ImportDpiOutput, 400); }
// The flag is stored as a number, and any value other than 0 turns it on.
bool WriteTiff() { return ReadInt(RPref::ImportWriteTiff, 0) != 0; }

QString ScanPrefix()
{
    const QString prefix = ReadStr(RPref::ImportScanPrefix);
    // A prefix stored as empty counts as not set, so scanned file names never consist of the
    // number alone.
    return prefix.isEmpty() ? QStringLiteral("VrnoImpScan") : prefix;
}

int PrmptChar() { return ReadInt(RPref::ImportPrmptChar, 1); }

bool ReadPrmptAuto(bool& on)
{
    int flag = 0;
    CRPrefs* prefs = GetAppPrefs();
    // The caller's variable is written only after a successful read, so on false it still holds
    // whatever default the caller put there.
    if (!prefs || !prefs->ReadBool(QString(RPref::ImportPrmptAuto), flag))
        return false;
    on = flag != 0;
    return true;
}

QString AddInit() { return ReadStr(RPref::ImportAddInit); }

QString OpenDirInit() { return ReadStr(RPref::ImportOpenDirInit); }
void SetOpenDirInit(const QString& folder) { WriteStr(RPref::ImportOpenDirInit, folder); }
QString ScanDirInit() { return ReadStr(RPref::ImportScanDirInit); }
void SetScanDirInit(const QString& folder) { WriteStr(RPref::ImportScanDirInit, folder); }
QString ProjDirInit() { return ReadStr(RPref::ImportProjDirInit); }
void SetProjDirInit(const QString& folder) { WriteStr(RPref::ImportProjDirInit, folder); }
QString LastStdNmMap() { return ReadStr(RPref::ImportLastStdNmMap); }
void SetLastStdNmMap(const QString& id) { WriteStr(RPref::ImportLastStdNmMap, id); }

}  // namespace RImpPrefs
