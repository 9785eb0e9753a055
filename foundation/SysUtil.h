// System and registry helpers: keys and string values on the registry hives, copying and
// deleting key trees, version texts, system error texts, volume serials and processor counts.
#pragma once

#include "platform/registry/Registry.h"
#include "platform/wintypes.h"

#include <QString>

// The registry view every deliverable asks for, so that all of them see the same keys.
DWORD GetRegViewFlag();

// Opens the key below the parent, creating it when missing; a null key on failure. The out
// flag tells whether it was created.
RRegKey RegOpenCreateKey(const RRegKey& parent, const QString& subKey, DWORD viewFlag,
                         bool* created = nullptr);
BOOL RegKeyExists(const RRegKey& parent, const QString& subKey, DWORD viewFlag);
// A text value of up to 260 bytes with its terminator; 0 when missing, longer or not text.
BOOL RegReadStr(const RRegKey& key, const QString& name, QString* out);
BOOL RegWriteStr(const RRegKey& key, const QString& name, const QString& text);
BOOL RegSetDefaultStr(const RRegKey& key, const QString& text);
// Deletes the key and everything below it, deepest first; a missing key counts as deleted.
BOOL RegDeleteKeyTree(const RRegKey& parent, const QString& subKey, DWORD viewFlag);
// Copies every value of the source key into the target key (created when missing). A null
// target root means the source root. The copy ends, still successfully, at the first value
// that does not fit a 2048-character name and 32768 bytes of data.
BOOL RegCopyValues(const RRegKey& sourceRoot, const RRegKey* targetRoot, const QString& sourceKey,
                   const QString& targetKey, DWORD viewFlag, QString* error);
// The values, then every sub-key the same way, depth first; stops at the first failure.
BOOL RegCopyKeyTree(const RRegKey& sourceRoot, const RRegKey* targetRoot, const QString& sourceKey,
                    const QString& targetKey, DWORD viewFlag, QString* error);

// The program's file version as "%d,%d,%d,%d".
BOOL GetVersionResText(QString* out);
// Up to three numbers separated by ',' (other characters ignored) as first*10000 +
// second*100 + third: "5,6,2" gives "50602".
void CompactVersionText(const QString& text, QString* out);
// Version of a system library as (major << 16) | minor. Linux has no such versions: the
// answer is that of a current system, so every feature test passes.
DWORD GetDllVersion(const QString& libraryFile);

// The system's message text for an error number (errno values).
void FormatSysError(QString* out, int code);
// The message text for the calling thread's last error (errno).
void FormatLastError(QString* out);
// The file-system id of the volume holding the path; 0 when it cannot be read.
BOOL GetVolumeSerial(const QString& rootPath, DWORD* serial);
int GetProcessorCount();
