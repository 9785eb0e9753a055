// Registry hives over QSettings INI files.
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <cstdlib>
#include <memory>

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
        QSettings s(user, QSettings::IniFormat);
        if (GroupExists(s, group))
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

// The hive of an existing key, opened inside the key's group; null when the key is missing.
std::unique_ptr<QSettings> OpenKey(const RRegKey& key)
{
    const std::optional<Place> place = ReadPlace(key);
    if (!place)
        return nullptr;
    auto s = std::make_unique<QSettings>(place->file, QSettings::IniFormat);
    if (!GroupExists(*s, place->group))
        return nullptr;
    if (!place->group.isEmpty())
        s->beginGroup(place->group);
    return s;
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

bool KeyExists(const RRegKey& key) { return OpenKey(key) != nullptr; }

LONG CreateKey(const RRegKey& key, bool* created)
{
    if (created)
        *created = false;
    const std::optional<Place> place = WritePlace(key);
    if (!place)
        return ERROR_INVALID_DATA;
    QSettings s(place->file, QSettings::IniFormat);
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
    const LONG result = Flush(s);
    if (created && result == ERROR_SUCCESS)
        *created = true;
    return result;
}

LONG DeleteKey(const RRegKey& key)
{
    const std::optional<Place> place = WritePlace(key);
    if (!place || place->group.isEmpty())
        return ERROR_ACCESS_DENIED;
    QSettings s(place->file, QSettings::IniFormat);
    if (!GroupExists(s, place->group))
        return ERROR_FILE_NOT_FOUND;
    s.beginGroup(place->group);
    const bool hasSubKeys = !s.childGroups().isEmpty();
    s.endGroup();
    if (hasSubKeys)
        return ERROR_ACCESS_DENIED;
    s.remove(place->group);
    return Flush(s);
}

QStringList SubKeys(const RRegKey& key)
{
    QStringList names;
    if (const std::unique_ptr<QSettings> s = OpenKey(key)) {
        for (const QString& g : s->childGroups()) {
            if (s->contains(g + QLatin1Char('/') + kMarker))
                names << Unescape(g);
        }
    }
    return names;
}

std::vector<RRegValue> Values(const RRegKey& key)
{
    std::vector<RRegValue> values;
    if (const std::unique_ptr<QSettings> s = OpenKey(key)) {
        for (const QString& entry : s->childKeys()) {
            if (!entry.startsWith(kValuePrefix))
                continue;
            if (std::optional<RRegValue> v = DecodeValue(Unescape(entry.mid(1)), s->value(entry).toString()))
                values.push_back(*v);
        }
    }
    return values;
}

std::optional<RRegValue> Query(const RRegKey& key, const QString& name)
{
    const std::unique_ptr<QSettings> s = OpenKey(key);
    const QString entry = kValuePrefix + Escape(name);
    if (!s || !s->contains(entry))
        return std::nullopt;
    return DecodeValue(name, s->value(entry).toString());
}

LONG SetValue(const RRegKey& key, const RRegValue& value)
{
    const std::optional<Place> place = WritePlace(key);
    if (!place)
        return ERROR_INVALID_DATA;
    QSettings s(place->file, QSettings::IniFormat);
    if (!GroupExists(s, place->group))
        return ERROR_FILE_NOT_FOUND;
    QDir().mkpath(QFileInfo(place->file).absolutePath());
    s.setValue(EntryKey(place->group, kValuePrefix + Escape(value.name)), EncodeValue(value));
    return Flush(s);
}

LONG DeleteValue(const RRegKey& key, const QString& name)
{
    const std::optional<Place> place = WritePlace(key);
    if (!place)
        return ERROR_INVALID_DATA;
    QSettings s(place->file, QSettings::IniFormat);
    const QString entry = EntryKey(place->group, kValuePrefix + Escape(name));
    if (!GroupExists(s, place->group) || !s.contains(entry))
        return ERROR_FILE_NOT_FOUND;
    s.remove(entry);
    return Flush(s);
}

}  // namespace RReg
