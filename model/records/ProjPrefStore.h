// The per-project settings of the project database as the records read and write them
// (breakdown state, favourites, a project's additional information). The project-database
// manager implements it and hands itself in while it exists; without it there are no
// project settings.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class RProjPrefStore {
public:
    virtual ~RProjPrefStore();

    virtual bool IsOpen() const = 0;
    // Project-wide (perUser false) or the current user's; 1 when the setting is there.
    virtual int GetProjPref(const QString& projId, const QString& key, QString& value, bool perUser) = 0;
    virtual void SetProjPref(const QString& projId, const QString& key, const QString& value, bool perUser) = 0;
    // 1 when a setting was deleted.
    virtual int DeleteProjPref(const QString& projId, const QString& key, bool perUser) = 0;

    // For a value that is read, changed and written back while other users may write it too.
    // GetProjPref with the version of the row a write of the same scope goes to (empty while
    // there is none); the value itself is found as GetProjPref finds it.
    virtual int GetProjPrefVersion(const QString& projId, const QString& key, QString& value, bool perUser,
                                   QByteArray& version) = 0;
    // Stores the value only while that row is still at the version read: 1, and the version is
    // the row's new one; 0 with the message when another user added, changed or deleted it
    // since (the row keeps their value) or the write failed.
    virtual int SetProjPrefIfVersion(const QString& projId, const QString& key, const QString& value, bool perUser,
                                     QByteArray& version, QString& error) = 0;
};

// Reads the setting, hands its value to the change and writes the result back against the
// version read, reading again after another user's write (a few times at most), so that both
// changes are kept; the change must depend on the value it is given alone. 1 when stored (with
// the row's new version when asked); 0 with the message otherwise (nothing of the change is
// stored then).
int ChangeProjPref(RProjPrefStore& store, const QString& projId, const QString& key, bool perUser,
                   const std::function<void(QString& value, bool found)>& change, QString* error = nullptr,
                   QByteArray* version = nullptr);

// The store of the project settings (not owned); null detaches it.
void SetProjPrefStore(RProjPrefStore* store);
// The store when one is set and open, else null.
RProjPrefStore* GetProjPrefStore();
