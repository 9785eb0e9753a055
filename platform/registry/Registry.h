// The registry stand-in: a user hive and a machine hive, each an INI file. A key is a root and
// a path of names joined with '\'; a value has a name (any text, '/' included), a type and data.
#pragma once

#include "platform/wintypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

enum class RRegRoot { None, CurrentUser, LocalMachine, ClassesRoot };

// A key is a plain value: nothing is held open between calls, so there is nothing to close.
class RRegKey {
public:
    RRegKey() = default;
    RRegKey(RRegRoot root, const QString& path);

    bool IsNull() const { return m_root == RRegRoot::None; }
    explicit operator bool() const { return !IsNull(); }
    RRegRoot Root() const { return m_root; }
    // The names from the root down, without empty names.
    const QStringList& Names() const { return m_names; }
    // The names joined with '\'.
    QString Path() const { return m_names.join(QLatin1Char('\\')); }
    // The key below this one; sub may hold several names joined with '\'.
    RRegKey Sub(const QString& sub) const;

    friend bool operator==(const RRegKey&, const RRegKey&) = default;

private:
    RRegRoot m_root = RRegRoot::None;
    QStringList m_names;
};

inline const RRegKey HKEY_CURRENT_USER{RRegRoot::CurrentUser, {}};
inline const RRegKey HKEY_LOCAL_MACHINE{RRegRoot::LocalMachine, {}};
// Reads the user's "Software\Classes" first, then the machine's; writes the user's.
inline const RRegKey HKEY_CLASSES_ROOT{RRegRoot::ClassesRoot, {}};

enum : DWORD {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
    REG_QWORD = 11,
};

// The error codes the registry functions answer with.
enum : LONG {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_DATA = 13,
    ERROR_MORE_DATA = 234,
};

// Access masks the callers pass; the hives have no access control or views of their own.
enum : DWORD {
    KEY_READ = 0x20019,
    KEY_WRITE = 0x20006,
    KEY_ALL_ACCESS = 0xF003F,
    KEY_WOW64_32KEY = 0x200,
};

struct RRegValue {
    QString name;  // empty: the key's default value
    DWORD type = REG_SZ;
    QByteArray data;  // text types: the text in UTF-8, without a terminator

    static RRegValue FromText(const QString& name, const QString& text, DWORD type = REG_SZ);
    bool IsText() const { return type == REG_SZ || type == REG_EXPAND_SZ; }
    QString Text() const { return QString::fromUtf8(data); }
    // The size a reader needs for the data (text types count their terminator).
    int DataSize() const { return int(data.size()) + (IsText() ? 1 : 0); }
};

// Operations on the hives. Outside a change set every call reads the hive file, does its work
// and saves a change before it returns; inside one, the hives stay in memory until it ends.
namespace RReg {

// The INI file that holds a root's hive: the user's under XDG_CONFIG_HOME, the machine's under
// VRNO_MACHINE_CONFIG_DIR (else the first of XDG_CONFIG_DIRS, else /etc/xdg).
QString HiveFile(RRegRoot root);

bool KeyExists(const RRegKey& key);
// Creates the key and every missing key above it; the out flag tells whether it was new.
LONG CreateKey(const RRegKey& key, bool* created = nullptr);
// Deletes a key that has no sub-keys, with its values.
LONG DeleteKey(const RRegKey& key);
// Names of the sub-keys and the values of an existing key, in a stable order.
QStringList SubKeys(const RRegKey& key);
std::vector<RRegValue> Values(const RRegKey& key);
std::optional<RRegValue> Query(const RRegKey& key, const QString& name);
// Sets a value of an existing key.
LONG SetValue(const RRegKey& key, const RRegValue& value);
LONG DeleteValue(const RRegKey& key, const QString& name);

}  // namespace RReg

// A change set: from its start to its end, reads and writes work on the hives in memory and
// each changed hive file is written once, when the outermost open set ends. Sets nest and are
// the program's, not a thread's. A hive file is replaced whole through a temporary file, so a
// stop at any moment leaves either the values before the set or all of them.
class RRegChangeSet {
public:
    RRegChangeSet();
    ~RRegChangeSet();
    RRegChangeSet(const RRegChangeSet&) = delete;
    RRegChangeSet& operator=(const RRegChangeSet&) = delete;

    // Ends the set early; the outermost set saves the hives and tells how that went.
    LONG End();

private:
    bool m_ended = false;
    LONG m_result = ERROR_SUCCESS;
};
