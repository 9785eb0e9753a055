// The project-database manager: the one object through which the project database is read
// and written, created and opened on first use.
#pragma once

#include <QString>

#include <memory>

class CRDataBase;
class CRDBaseCtr;
class CRDataSrc;

class CSbvProjDBMgr {
public:
    // The project's tables, in the order they are looked up.
    enum Table : int { Doxels, DoxelAsn, Documents, DwgLabelAsn, DocDwgCmp, Label, Guids, ItemBrkdn, ItemNode,
                       SorbelInfo, Issue, IssueAsn, ItemUser, ProjPrefs, Projects, PSrchDwgSrch, PSrchPatDef,
                       DocScales, WBProjDflt, TableCount };

    // The manager, created (and the database opened) on the first call; also when opening
    // failed, which IsOpen tells.
    static CSbvProjDBMgr* Get();
    // Deletes the manager; called once at exit.
    static void Release();

    bool IsOpen() const { return m_database != nullptr; }
    CRDataBase* GetDatabase() const;
    CRDataSrc* GetTable(Table table) const { return m_tables[table]; }
    // Whether opening converted an older file, and the version it had.
    int IsConverted() const { return m_converted; }
    const QString& GetOldVersion() const { return m_oldVersion; }

    ~CSbvProjDBMgr();

private:
    CSbvProjDBMgr();
    CSbvProjDBMgr(const CSbvProjDBMgr&) = delete;
    CSbvProjDBMgr& operator=(const CSbvProjDBMgr&) = delete;
    int Open();

    int m_converted = 0;
    QString m_oldVersion;
    std::unique_ptr<CRDBaseCtr> m_database;
    CRDataSrc* m_tables[TableCount] = {};
};
