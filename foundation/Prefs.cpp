// The settings store and its registry form.
#include "foundation/Prefs.h"

#include "foundation/ValueList.h"
#include "foundation/StrmTxt.h"
#include "platform/registry/Registry.h"

namespace {

// Counting up before returning makes 1 the first number, which leaves 0 free for CRPrefsStamp to
// mean that nothing was read yet. The atomic counter keeps two threads from drawing the same
// number.
quint64 NextGeneration()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

}  // namespace

CRPrefs::CRPrefs() : m_generation(NextGeneration()) {}

CRPrefs::~CRPrefs() = default;

LONG CRPrefs::WriteStr(const QString& name, const QString& text)
{
    // The value is stored before the new generation is drawn. In the other order a cache could
    // read the old text under the new number and keep it.
    const LONG result = WriteValue(name, text);
    ++m_writeCount;
    m_generation = NextGeneration();
    return result;
}

namespace {

// A setting read as the first item of a value list.
template <class T, class Reader>
BOOL ReadFirstItem(CRPrefs& prefs, const QString& name, T& value, Reader read)
{
    QString text;
    if (!prefs.ReadStr(name, text))
        return FALSE;
    qsizetype pos = 0;
    // Only the item at the start of the text is used. The result is TRUE whenever the value
    // exists, whatever the reader makes of its text.
    value = T(read(text, pos));
    return TRUE;
}

}  // namespace

BOOL CRPrefs::ReadInt(const QString& name, int& value) { return ReadFirstItem(*this, name, value, ReadListInt); }

BOOL CRPrefs::ReadBool(const QString& name, int& flag)
{
    // Read into a local so that the flag becomes exactly 0 or 1 (a stored 5 gives 1) and stays
    // untouched when the value is missing.
    int value = 0;
    if (!ReadInt(name, value))
        return FALSE;
    flag = value != 0;
    return TRUE;
}

BOOL CRPrefs::ReadHex(const QString& name, DWORD& value) { return ReadFirstItem(*this, name, value, ReadListHex); }

BOOL CRPrefs::ReadKwd(const QString& name, const RKwdEntry* table, int& id)
{
    QString text;
    if (!ReadStr(name, text))
        return FALSE;
    const RKwdEntry* entry = FindKwdByName(table, text);
    if (!entry)
        return FALSE;
    id = entry->id;
    return TRUE;
}

BOOL CRPrefs::ReadProps(const QString& name, const std::function<void(CRStrmIn&)>& read)
{
    QString text;
    if (!ReadStr(name, text))
        return FALSE;
    CRStrmStrIn in(text.toUtf8());
    // The callback runs before the error check, so it may already have changed its target when
    // FALSE comes back. ReadFont therefore reads into a copy.
    read(in);
    return in.HasErrors() == 0;
}

BOOL CRPrefs::ReadWndPlace(const QString& name, WINDOWPLACEMENT& place, BOOL noMinimize)
{
    QString text;
    if (!ReadStr(name, text))
        return FALSE;
    place = ParseWndPlace(text, noMinimize);
    return TRUE;
}

int CRPrefs::FindFirstValue(const QString& prefix, const RKwdEntry* table, QString& out)
{
    // The table must close with an entry whose name is null. Its id is the answer for "none
    // found", so it should differ from the ids of the real entries.
    const RKwdEntry* entry = table;
    for (; entry->name; ++entry) {
        if (ReadStr(prefix + QString::fromUtf8(entry->name), out))
            return entry->id;
    }
    return entry->id;
}

BOOL CRPrefs::WriteInt(const QString& name, int value)
{
    return WriteStr(name, QString::number(value)) == ERROR_SUCCESS;
}

BOOL CRPrefs::WriteHex(const QString& name, DWORD value)
{
    // Lower-case digits without a prefix: 255 is stored as "ff".
    return WriteStr(name, QString::number(value, 16)) == ERROR_SUCCESS;
}

BOOL CRPrefs::WriteKwd(const QString& name, const RKwdEntry* table, int id)
{
    const RKwdEntry* entry = FindKwdById(table, id);
    // An unknown id ends here, before WriteStr, so neither the write count nor the generation
    // changes.
    if (!entry)
        return FALSE;
    return WriteStr(name, QString::fromUtf8(entry->name)) == ERROR_SUCCESS;
}

BOOL CRPrefs::WriteProps(const QString& name, const std::function<void(CRStrmOut&)>& write)
{
    CRStrmStrOut out;
    write(out);
    // When Finish fails, the value stored earlier stays and caches are not made to read again.
    if (!out.Finish())
        return FALSE;
    return WriteStr(name, QString::fromUtf8(out.GetBuffer())) == ERROR_SUCCESS;
}

BOOL CRPrefs::WriteWndPlace(const QString& name, const WINDOWPLACEMENT& place)
{
    return WriteStr(name, FormatWndPlace(place)) == ERROR_SUCCESS;
}

CRPrefsReg::CRPrefsReg(const QString& keyPath, DWORD samFlags) : m_samFlags(samFlags), m_keyPath(keyPath) {}

CRPrefsReg::~CRPrefsReg() = default;

BOOL CRPrefsReg::ReadStr(const QString& name, QString& out)
{
    // A value of another type counts as missing in that root, so the machine's may still answer.
    for (const RRegKey& root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        const std::optional<RRegValue> value = RReg::Query(root.Sub(m_keyPath), name);
        if (value && value->type == REG_SZ) {
            // The output is assigned only on a hit, which is what lets the typed readers keep the
            // caller's default.
            out = value->Text();
            return TRUE;
        }
    }
    return FALSE;
}

LONG CRPrefsReg::WriteValue(const QString& name, const QString& text)
{
    const RRegKey key = HKEY_CURRENT_USER.Sub(m_keyPath);
    // The key has to exist before a value can be set in it. An error here is returned as the
    // write's result, and WriteStr still counts the attempt. Once written, the user's value hides
    // the machine's one of the same name, since ReadStr asks the user's root first.
    const LONG created = RReg::CreateKey(key);
    if (created != ERROR_SUCCESS)
        return created;
    return RReg::SetValue(key, RRegValue::FromText(name, text));
}
