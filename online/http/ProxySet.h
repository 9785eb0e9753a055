// The program's proxy settings: stored in "HttpProxy" (the password in the secret store), put
// on every HTTP and FTP transfer, edited in the proxy dialog, asked again at the first request
// of a run when the user wants the password asked each time.
#pragma once

#include "foundation/ServiceSlot.h"
#include "platform/net/UrlFetch.h"

#include <QString>

#include <mutex>

class QWidget;

// What the proxy dialog edits.
struct RProxyFields {
    int Port = 0;
    int AskEachRun = 1;
    QString Host;
    QString User;
    QString Password;

    bool operator==(const RProxyFields&) const = default;
};

struct RProxyHooks {
    // The proxy dialog over the fields; true on OK with the fields as the user left them.
    RSlot<bool(RProxyFields& fields, QWidget* parent)> edit{"RProxyHooks.edit"};
};

RProxyHooks& GetProxyHooks();

class CRProxySet {
public:
    // Reads "HttpProxy"; missing or empty: no proxy (Clear).
    void Load();
    // Writes "HttpProxy" (empty without a host) and keeps or forgets the password in the secret
    // store; false when either could not be written.
    bool Save();
    void Clear();
    // Runs the proxy dialog; true on OK, after which the settings are stored.
    bool Edit(QWidget* parent);
    // The proxy for one transfer: none without a host. Asks for the password first when it
    // must still be asked in this run (on the user-interface thread, whatever thread calls);
    // false only when the user cancelled that prompt.
    bool ApplyToHttp(RNetProxy& proxy, QWidget* parent);
    bool ApplyToFtp(RNetProxy& proxy, QWidget* parent) { return ApplyToHttp(proxy, parent); }

    RProxyFields Fields() const;
    bool MustAskNow() const;
    void SetMustAskNow(bool ask);

private:
    mutable std::recursive_mutex m_lock;
    RProxyFields m_fields{0, 0, {}, {}, {}};
    bool m_mustAskNow = false;
};

// The one proxy settings object, loaded on first use.
CRProxySet& GetProxySet();
// At program exit.
void FreeProxySet();
