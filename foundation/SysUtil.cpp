// System and registry helpers over the registry hives and POSIX.
#include "foundation/SysUtil.h"

#include <cerrno>
#include <cstring>
#include <sys/statvfs.h>
#include <unistd.h>

#ifndef VRNO_FILE_VERSION
#error "VRNO_FILE_VERSION must give the program's version as four numbers"
#endif

namespace {

constexpr int kMaxStrBytes = 260;
constexpr int kMaxValueName = 2048;
constexpr int kMaxValueData = 32768;

// The format must hold exactly one %s. QString::asprintf takes such an argument as UTF-8, hence
// the conversion.
QString KeyError(const char* format, const QString& key)
{
    return QString::asprintf(format, key.toUtf8().constData());
}

}  // namespace

// RegOpenCreateKey and RegKeyExists accept a view flag but don't use it, and the tree functions
// merely pass it along.
DWORD GetRegViewFlag() { return KEY_WOW64_32KEY; }

RRegKey RegOpenCreateKey(const RRegKey& parent, const QString& subKey, DWORD, bool* created)
{
    const RRegKey key = parent.Sub(subKey);
    // Failure gives an empty key, which tests as false; callers such as RegCopyValues rely on
    // that.
    if (!key || RReg::CreateKey(key, created) != ERROR_SUCCESS)
        return {};
    return key;
}

BOOL RegKeyExists(const RRegKey& parent, const QString& subKey, DWORD)
{
    return RReg::KeyExists(parent.Sub(subKey));
}

BOOL RegReadStr(const RRegKey& key, const QString& name, QString* out)
{
    const std::optional<RRegValue> value = RReg::Query(key, name);
    // Only plain REG_SZ text of limited size is accepted. In every other case *out keeps its old
    // contents, so a caller can preset a default.
    if (!value || value->type != REG_SZ || value->DataSize() > kMaxStrBytes)
        return FALSE;
    *out = value->Text();
    return TRUE;
}

BOOL RegWriteStr(const RRegKey& key, const QString& name, const QString& text)
{
    return RReg::SetValue(key, RRegValue::FromText(name, text)) == ERROR_SUCCESS;
}

BOOL RegSetDefaultStr(const RRegKey& key, const QString& text) { return RegWriteStr(key, QString(), text); }

BOOL RegDeleteKeyTree(const RRegKey& parent, const QString& subKey, DWORD viewFlag)
{
    const RRegKey key = parent.Sub(subKey);
    // A missing key counts as deleted, so calling this twice succeeds both times.
    if (!RReg::KeyExists(key))
        return TRUE;
    // Works from the bottom up, emptying each key of its subkeys before deleting it. The first
    // failure ends the work, and what was deleted by then stays deleted.
    for (const QString& sub : RReg::SubKeys(key)) {
        if (!RegDeleteKeyTree(key, sub, viewFlag))
            return FALSE;
    }
    return RReg::DeleteKey(key) == ERROR_SUCCESS;
}

BOOL RegCopyValues(const RRegKey& sourceRoot, const RRegKey* targetRoot, const QString& sourceKey,
                   const QString& targetKey, DWORD viewFlag, QString* error)
{
    const RRegKey source = sourceRoot.Sub(sourceKey);
    if (!RReg::KeyExists(source)) {
        *error = KeyError("Key \"%s\" does not exist.", sourceKey);
        return FALSE;
    }
    // A null targetRoot means that the copy stays under sourceRoot. The target key is created if
    // needed, even when the source has no values.
    const RRegKey target = RegOpenCreateKey(targetRoot ? *targetRoot : sourceRoot, targetKey, viewFlag);
    if (!target) {
        *error = KeyError("Key \"%s\" could not be opened or created.", targetKey);
        return FALSE;
    }
    for (const RRegValue& value : RReg::Values(source)) {
        if (value.name.size() > kMaxValueName || value.DataSize() > kMaxValueData)
            break;
        if (RReg::SetValue(target, value) != ERROR_SUCCESS) {
            *error = KeyError("Unable to write value \"%s\".", value.name);
            return FALSE;
        }
    }
    return TRUE;
}

BOOL RegCopyKeyTree(const RRegKey& sourceRoot, const RRegKey* targetRoot, const QString& sourceKey,
                    const QString& targetKey, DWORD viewFlag, QString* error)
{
    // The key itself is copied before its subkeys, which creates the target parent first. The
    // recursion extends both paths from the unchanged roots: copying A to B with a subkey C goes
    // on with A\C and B\C.
    if (!RegCopyValues(sourceRoot, targetRoot, sourceKey, targetKey, viewFlag, error))
        return FALSE;
    const QString sep(QLatin1Char('\\'));
    for (const QString& sub : RReg::SubKeys(sourceRoot.Sub(sourceKey))) {
        if (!RegCopyKeyTree(sourceRoot, targetRoot, sourceKey + sep + sub, targetKey + sep + sub,
                            viewFlag, error))
            return FALSE;
    }
    return TRUE;
}

BOOL GetVersionResText(QString* out)
{
    *out = QStringLiteral(VRNO_FILE_VERSION);
    return TRUE;
}

void CompactVersionText(const QString& text, QString* out)
{
    // Unsigned, so that a long run of digits wraps instead of overflowing.
    unsigned parts[3] = {0, 0, 0};
    int index = 0;
    for (QChar c : text) {
        if (c == QLatin1Char(',')) {
            // The third comma ends the loop, which drops the fourth number and keeps index within
            // the array. "6, 10, 3, 0" gives 6 * 10000 + 10 * 100 + 3 = 61003; the blanks are
            // skipped.
            if (++index == 3)
                break;
        } else if (c.isDigit()) {
            parts[index] = parts[index] * 10 + unsigned(c.digitValue());
        }
    }
    *out = QString::asprintf("%d", int(parts[0] * 10000 + parts[1] * 100 + parts[2]));
}

// The name is ignored: the result has 6 in its upper 16 bits and 0 in the lower ones, 393216 in
// all.
DWORD GetDllVersion(const QString&) { return DWORD(6) << 16; }

void FormatSysError(QString* out, int code) { *out = QString::fromLocal8Bit(std::strerror(code)); }

// Reads errno as it is now, so it must be called right after the failed call, before another one
// can overwrite the code.
void FormatLastError(QString* out) { FormatSysError(out, errno); }

BOOL GetVolumeSerial(const QString& rootPath, DWORD* serial)
{
    struct statvfs info;
    // On failure *serial is left as it was.
    if (statvfs(rootPath.toLocal8Bit().constData(), &info) != 0)
        return FALSE;
    *serial = DWORD(info.f_fsid);
    return TRUE;
}

int GetProcessorCount()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 when it can't tell, so the result is at least 1 and can be used as a
    // divisor or a thread count.
    return count > 0 ? int(count) : 1;
}
