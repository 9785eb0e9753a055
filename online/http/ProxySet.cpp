// The proxy settings and their stored form.
#include "online/http/ProxySet.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scramble.h"
#include "foundation/ValueList.h"
#include "platform/secrets/Secrets.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

namespace {

// The user name is scrambled in the setting as earlier versions wrote it; the password lives
// in the secret store.
const QString kProxyKey = QStringLiteral("Rio Grande Gorge, Taos");
const QString kPasswordSecret = QStringLiteral("HttpProxy/Password");

std::unique_ptr<CRProxySet> g_proxySet;

QString Scrambled(const QString& text) { return text.isEmpty() ? QString() : ScrambleText(text, kProxyKey, ScrHexOut); }
QString Unscrambled(const QString& hex) { return hex.isEmpty() ? QString() : ScrambleText(hex, kProxyKey, ScrHexIn); }

QString StoredForm(const RProxyFields& fields)
{
    if (fields.Host.isEmpty())
        return {};
    QString list;
    AppendListInt(list, fields.Port);
    AppendListFlag(list, fields.AskEachRun != 0);
    AppendListStr(list, fields.Host);
    AppendListStr(list, Scrambled(fields.User));
    AppendListStr(list, QString());
    return list;
}

}  // namespace

RProxyHooks& GetProxyHooks() { return RSlotTableOf<RProxyHooks>::Get(); }

void CRProxySet::Load()
{
    std::lock_guard hold(m_lock);
    QString stored;
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs || !prefs->ReadStr(RPref::HttpProxy, stored) || stored.isEmpty()) {
        Clear();
        return;
    }
    qsizetype pos = 0;
    m_fields.Port = ReadListInt(stored, pos);
    m_fields.AskEachRun = ReadListFlag(stored, pos) ? 1 : 0;
    m_fields.Host = ReadListStr(stored, pos);
    m_fields.User = Unscrambled(ReadListStr(stored, pos));
    const QString olderPassword = Unscrambled(ReadListStr(stored, pos));
    m_fields.Password = RSecrets::Read(kPasswordSecret).value_or(QString());
    if (!olderPassword.isEmpty()) {
        // Written by an earlier version: the password leaves the setting.
        m_fields.Password = olderPassword;
        Save();
    }
}

bool CRProxySet::Save()
{
    std::lock_guard hold(m_lock);
    CSbvPrefs* prefs = GetAppPrefs();
    bool ok = prefs && prefs->WriteStr(RPref::HttpProxy, StoredForm(m_fields)) == 0;
    // A password asked at each run is never kept.
    if (!m_fields.Host.isEmpty() && !m_fields.AskEachRun && !m_fields.Password.isEmpty())
        ok = RSecrets::Write(kPasswordSecret, m_fields.Password) && ok;
    else
        ok = RSecrets::Remove(kPasswordSecret) && ok;
    return ok;
}

void CRProxySet::Clear()
{
    std::lock_guard hold(m_lock);
    m_fields = RProxyFields{0, 0, {}, {}, {}};
}

bool CRProxySet::Edit(QWidget* parent)
{
    RProxyFields fields;
    {
        std::lock_guard hold(m_lock);
        fields = m_fields;
        // A password that must be asked starts empty.
        if (m_mustAskNow)
            fields.Password.clear();
    }
    if (!GetProxyHooks().edit(fields, parent))
        return false;
    std::lock_guard hold(m_lock);
    if (fields.Host.isEmpty())
        Clear();
    else
        m_fields = fields;
    m_mustAskNow = false;
    Save();
    return true;
}

bool CRProxySet::ApplyToHttp(RNetProxy& proxy, QWidget* parent)
{
    proxy = {};
    if (Fields().Host.isEmpty())
        return true;
    if (MustAskNow()) {
        bool edited = false;
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread())
            edited = Edit(parent);
        else
            QMetaObject::invokeMethod(app, [this, &edited] { edited = Edit(nullptr); }, Qt::BlockingQueuedConnection);
        if (!edited)
            return false;
        SetMustAskNow(false);
    }
    const RProxyFields fields = Fields();
    if (!fields.Host.isEmpty())
        proxy = {fields.Host, fields.Port, fields.User, fields.Password};
    return true;
}

RProxyFields CRProxySet::Fields() const
{
    std::lock_guard hold(m_lock);
    return m_fields;
}

bool CRProxySet::MustAskNow() const
{
    std::lock_guard hold(m_lock);
    return m_mustAskNow;
}

void CRProxySet::SetMustAskNow(bool ask)
{
    std::lock_guard hold(m_lock);
    m_mustAskNow = ask;
}

CRProxySet& GetProxySet()
{
    if (!g_proxySet) {
        g_proxySet = std::make_unique<CRProxySet>();
        g_proxySet->Load();
        g_proxySet->SetMustAskNow(g_proxySet->Fields().AskEachRun != 0);
    }
    return *g_proxySet;
}

void FreeProxySet() { g_proxySet.reset(); }
