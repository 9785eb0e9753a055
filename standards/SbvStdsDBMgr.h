// The standards-database manager: the one object through which the standards database is
// read and written; opened at start-up right after the project database.
#pragma once

#include <memory>

class CRDataBase;
class CRDBaseCtr;
class CRDataSrc;

class CSbvStdsDBMgr {
public:
    enum Table : int { StdInfo, StdBidCodes, StdExtensions, NameMapping, Substitution, StdLayers, StdScales,
                       StdTraces, PtSymbols, WBStdsCat, WBStdsDflt, TableCount };

    // The one manager of the process.
    static CSbvStdsDBMgr& Get();

    // Opens the database (creating or upgrading it as allowed); false after the user was told
    // why. Operations call it again while the database is not open.
    bool Open();
    void Close();
    bool IsOpen() const { return m_database != nullptr; }
    CRDataBase* GetDatabase() const;
    CRDataSrc* GetTable(Table table) const { return m_tables[table]; }

private:
    CSbvStdsDBMgr();
    ~CSbvStdsDBMgr();
    CSbvStdsDBMgr(const CSbvStdsDBMgr&) = delete;
    CSbvStdsDBMgr& operator=(const CSbvStdsDBMgr&) = delete;

    std::unique_ptr<CRDBaseCtr> m_database;
    CRDataSrc* m_tables[TableCount] = {};
};
