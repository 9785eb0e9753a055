// The per-project settings of the project database as the records read and write them
// (breakdown state, favourites, a project's additional information). The project-database
// manager implements it and hands itself in while it exists; without it there are no
// project settings.
#pragma once

#include <QString>

class RProjPrefStore {
public:
    virtual ~RProjPrefStore();

    virtual bool IsOpen() const = 0;
    // Project-wide (perUser false) or the current user's; 1 when the setting is there.
    virtual int GetProjPref(const QString& projId, const QString& key, QString& value, bool perUser) = 0;
    virtual void SetProjPref(const QString& projId, const QString& key, const QString& value, bool perUser) = 0;
    // 1 when a setting was deleted.
    virtual int DeleteProjPref(const QString& projId, const QString& key, bool perUser) = 0;
};

// The store of the project settings (not owned); null detaches it.
void SetProjPrefStore(RProjPrefStore* store);
// The store when one is set and open, else null.
RProjPrefStore* GetProjPrefStore();
