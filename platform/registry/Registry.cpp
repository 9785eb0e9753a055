// Registry hives over QSettings INI files.
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace {

// QSettings splits keys at '/', so names are escaped before they become INI keys: a key's
// names become nested groups, a value "Main/WndPlace" stays one entry.
QString Escape(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        if (c == QLatin1Char('%'))
            out += QLatin1String("%25");
        else if (c == QLatin1Char('/'))
            out += QLatin1String("%2F");
        else
            out += c;
    }
    return out;
}

QString Unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QStringView three = QStringView(text).mid(i, 3);
        if (three == u"%25") {
            out += QLatin1Char('%');
            i += 2;
        } else if (three == u"%2F") {
            out += QLatin1Char('/');
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Inside a key's group: the entry "k" marks that the key exists (keys may have no values),
// values are entries "v" + escaped name, sub-keys are child groups.
const QString kMarker = QStringLiteral("k");
const QChar kValuePrefix = QLatin1Char('v');

struct Place {
    QString file;
    QString group;  // empty for a root
};

QString Group(const QStringList& names)
{
    QStringList parts;
    parts.reserve(names.size());
    for (const QString& n : names)
        parts << Escape(n);
    return parts.join(QLatin1Char('/'));
}

QString EntryKey(const QString& group, const QString& entry)
{
    return group.isEmpty() ? entry : group + QLatin1Char('/') + entry;
}

bool GroupExists(const QSettings& s, const QString& group)
{
    return group.isEmpty() || s.contains(EntryKey(group, kMarker));
}

LONG Flush(QSettings& s)
{
    s.sync();
    switch (s.status()) {
    case QSettings::NoError:
        return ERROR_SUCCESS;
    case QSettings::FormatError:
        return ERROR_INVALID_DATA;
    case QSettings::AccessError:
        break;
    }
    return ERROR_ACCESS_DENIED;
}

// The hives a change set keeps open, by file. One lock guards them for every thread: a write
// made while a set is open is saved with that set.
struct OpenHives {
    std::recursive_mutex lock;
    int depth = 0;
    std::map<QString, std::unique_ptr<QSettings>> files;
};

OpenHives& Hives()
{
    static OpenHives hives;
    return hives;
}

// Saving replaces the file through a temporary one, so a stop never leaves half a hive.
std::unique_ptr<QSettings> ReadHive(const QString& file)
{
    auto s = std::make_unique<QSettings>(file, QSettings::IniFormat);
    s->setAtomicSyncRequired(true);
    return s;
}

// One call's hold on a hive file: the change set's open copy while a set is open, else a copy
// read for this call alone. Inside a set no second copy of a file is opened: opening a copy
// saves what the other holds.
class HiveUse {
public:
    explicit HiveUse(const QString& file) : m_guard(Hives().lock)
    {
        OpenHives& hives = Hives();
        if (hives.depth == 0) {
            m_own = ReadHive(file);
            m_settings = m_own.get();
            return;
        }
        std::unique_ptr<QSettings>& open = hives.files[file];
        if (!open)
            open = ReadHive(file);
        m_settings = open.get();
    }
    QSettings& operator*() const { return *m_settings; }
    // A change outside a change set is saved at once; inside one, the set's end saves it.
    LONG Commit() { return m_own ? Flush(*m_own) : ERROR_SUCCESS; }

private:
    std::unique_lock<std::recursive_mutex> m_guard;
    std::unique_ptr<QSettings> m_own;
    QSettings* m_settings = nullptr;
};

QStringList ClassesNames(const QStringList& names)
{
    return QStringList{QStringLiteral("Software"), QStringLiteral("Classes")} + names;
}

// Where a key is read: the classes root shows the user's key when it exists, else the machine's.
std::optional<Place> ReadPlace(const RRegKey& key)
{
    switch (key.Root()) {
    case RRegRoot::CurrentUser:
    case RRegRoot::LocalMachine:
        return Place{RReg::HiveFile(key.Root()), Group(key.Names())};
    case RRegRoot::ClassesRoot: {
        const QString group = Group(ClassesNames(key.Names()));
        const QString user = RReg::HiveFile(RRegRoot::CurrentUser);
        if (GroupExists(*HiveUse(user), group))
            return Place{user, group};
        return Place{RReg::HiveFile(RRegRoot::LocalMachine), group};
    }
    case RRegRoot::None:
        break;
    }
    return std::nullopt;
}

std::optional<Place> WritePlace(const RRegKey& key)
{
    switch (key.Root()) {
    case RRegRoot::CurrentUser:
    case RRegRoot::LocalMachine:
        return Place{RReg::HiveFile(key.Root()), Group(key.Names())};
    case RRegRoot::ClassesRoot:
        return Place{RReg::HiveFile(RRegRoot::CurrentUser), Group(ClassesNames(key.Names()))};
    case RRegRoot::None:
        break;
    }
    return std::nullopt;
}

// The hive of an existing key and the key's group in it; empty when the key is missing.
struct OpenedKey {
    std::unique_ptr<HiveUse> hive;
    QString group;

    QString Entry(const QString& entry) const { return EntryKey(group, entry); }
    // Runs work inside the key's group, for the calls that list a group's children.
    template <class Work>
    auto InGroup(Work work) const
    {
        QSettings& s = **hive;
        if (!group.isEmpty())
            s.beginGroup(group);
        auto result = work(s);
        if (!group.isEmpty())
            s.endGroup();
        return result;
    }
};

std::optional<OpenedKey> OpenKey(const RRegKey& key)
{
    const std::optional<Place> place = ReadPlace(key);
    if (!place)
        return std::nullopt;
    auto hive = std::make_unique<HiveUse>(place->file);
    if (!GroupExists(**hive, place->group))
        return std::nullopt;
    return OpenedKey{std::move(hive), place->group};
}

// A value is kept as "<type>:<payload>": the text itself for text types, hex digits otherwise.
QString EncodeValue(const RRegValue& v)
{
    const QString payload = v.IsText() ? v.Text() : QString::fromLatin1(v.data.toHex());
    return QString::number(v.type) + QLatin1Char(':') + payload;
}

std::optional<RRegValue> DecodeValue(const QString& name, const QString& stored)
{
    const qsizetype colon = stored.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return std::nullopt;
    bool ok = false;
    const uint type = stored.left(colon).toUInt(&ok);
    if (!ok)
        return std::nullopt;
    RRegValue v;
    v.name = name;
    v.type = type;
    const QString payload = stored.mid(colon + 1);
    v.data = v.IsText() ? payload.toUtf8() : QByteArray::fromHex(payload.toLatin1());
    return v;
}

QString EnvFolder(const char* var)
{
    const char* value = std::getenv(var);
    return value && *value ? QString::fromLocal8Bit(value) : QString();
}

}  // namespace

RRegKey::RRegKey(RRegRoot root, const QString& path) : m_root(root)
{
    if (root != RRegRoot::None)
        m_names = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

RRegKey RRegKey::Sub(const QString& sub) const
{
    if (IsNull())
        return {};
    RRegKey key = *this;
    key.m_names += sub.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return key;
}

RRegValue RRegValue::FromText(const QString& name, const QString& text, DWORD type)
{
    RRegValue v;
    v.name = name;
    v.type = type;
    v.data = text.toUtf8();
    return v;
}

namespace RReg {

QString HiveFile(RRegRoot root)
{
    QString folder;
    if (root == RRegRoot::LocalMachine) {
        folder = EnvFolder("VRNO_MACHINE_CONFIG_DIR");
        if (folder.isEmpty())
            folder = EnvFolder("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts).value(0);
        if (folder.isEmpty())
            folder = QStringLiteral("/etc/xdg");
    } else {
        folder = EnvFolder("XDG_CONFIG_HOME");
        if (folder.isEmpty())
            folder = QDir::homePath() + QStringLiteral("/.config");
    }
    return folder + QStringLiteral("/Veltrano/Registry.ini");
}

bool KeyExists(const RRegKey& key) { return OpenKey(key).has_value(); }

LONG CreateKey(const RRegKey& key, bool* created)
{
    if (created)
        *created = false;
    const std::optional<Place> place = WritePlace(key);
    if (!place)
        return ERROR_INVALID_DATA;
    HiveUse hive(place->file);
    QSettings& s = *hive;
    if (GroupExists(s, place->group))
        return ERROR_SUCCESS;
    QDir().mkpath(QFileInfo(place->file).absolutePath());
    // Every key on the way down exists too, as the keys above a created key do.
    const QStringList parts = place->group.split(QLatin1Char('/'));
    QString group;
    for (const QString& part : parts) {
        group = group.isEmpty() ? part : group + QLatin1Char('/') + part;
        if (!s.contains(EntryKey(group, kMarker)))
            s.setValue(EntryKey(group, kMarker), 1);
    }
    const LONG result = hive.Commit();
    if (created && result == ERROR_SUCCESS)
        *created = true;
    return result;
}

LONG DeleteKey(const RRegKey& key)
{
    const std::optional<Place> place = WritePlace(key);
    if (!place || place->group.isEmpty())
        return ERROR_ACCESS_DENIED;
    HiveUse hive(place->file);
    QSettings& s = *hive;
    if (!GroupExists(s, place->group))
        return ERROR_FILE_NOT_FOUND;
    s.beginGroup(place->group);
    const bool hasSubKeys = !s.childGroups().isEmpty();
    s.endGroup();
    if (hasSubKeys)
        return ERROR_ACCESS_DENIED;
    s.remove(place->group);
    return hive.Commit();
}

QStringList SubKeys(const RRegKey& key)
{
    const std::optional<OpenedKey> opened = OpenKey(key);
    if (!opened)
        return {};
    return opened->InGroup([](QSettings& s) {
        QStringList names;
        for (const QString& g : s.childGroups()) {
            if (s.contains(g + QLatin1Char('/') + kMarker))
                names << Unescape(g);
        }
        return names;
    });
}

std::vector<RRegValue> Values(const RRegKey& key)
{
    const std::optional<OpenedKey> opened = OpenKey(key);
    if (!opened)
        return {};
    return opened->InGroup([](QSettings& s) {
        std::vector<RRegValue> values;
        for (const QString& entry : s.childKeys()) {
            if (!entry.startsWith(kValuePrefix))
                continue;
            if (std::optional<RRegValue> v = DecodeValue(Unescape(entry.mid(1)), s.value(entry).toString()))
                values.push_back(*v);
        }
        return values;
    });
}

std::optional<RRegValue> Query(const RRegKey& key, const QString& name)
{
    const std::optional<OpenedKey> opened = OpenKey(key);
    if (!opened)
        return std::nullopt;
    const QString entry = opened->Entry(kValuePrefix + Escape(name));
    QSettings& s = **opened->hive;
    if (!s.contains(entry))
        return std::nullopt;
    return DecodeValue(name, s.value(entry).toString());
}

LONG SetValue(const RRegKey& key, const RRegValue& value)
{
    const std::optional<Place> place = WritePlace(key);
    if (!place)
        return ERROR_INVALID_DATA;
    HiveUse hive(place->file);
    QSettings& s = *hive;
    if (!GroupExists(s, place->group))
        return ERROR_FILE_NOT_FOUND;
    const QString entry = EntryKey(place->group, kValuePrefix + Escape(value.name));
    const QString stored = EncodeValue(value);
    // A value written again unchanged leaves the file alone.
    if (s.contains(entry) && s.value(entry).toString() == stored)
        return ERROR_SUCCESS;
    QDir().mkpath(QFileInfo(place->file).absolutePath());
    s.setValue(entry, stored);
    return hive.Commit();
}

LONG DeleteValue(const RRegKey& key, const QString& name)
{
    const std::optional<Place> place = WritePlace(key);
    if (!place)
        return ERROR_INVALID_DATA;
    HiveUse hive(place->file);
    QSettings& s = *hive;
    const QString entry = EntryKey(place->group, kValuePrefix + Escape(name));
    if (!GroupExists(s, place->group) || !s.contains(entry))
        return ERROR_FILE_NOT_FOUND;
    s.remove(entry);
    return hive.Commit();
}

}  // namespace RReg

RRegChangeSet::RRegChangeSet()
{
    const std::lock_guard<std::recursive_mutex> guard(Hives().lock);
    ++Hives().depth;
}

RRegChangeSet::~RRegChangeSet()
{
    End();
}

LONG RRegChangeSet::End()
{
    if (m_ended)
        return m_result;
    m_ended = true;
    OpenHives& hives = Hives();
    const std::lock_guard<std::recursive_mutex> guard(hives.lock);
    if (--hives.depth > 0)
        return m_result;
    for (auto& [file, settings] : hives.files) {
        const LONG result = Flush(*settings);
        if (m_result == ERROR_SUCCESS)
            m_result = result;
    }
    hives.files.clear();
    return m_result;
}
