// The standards-database manager: the one object through which the standards database is
// read and written; opened at start-up right after the project database.
#pragma once

#include <QString>

#include <memory>

class CRBidCode;
class CRBidCodeFlds;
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

    // Looks the code up in the bid-code table (opening the database when needed); true and the
    // code and description filled when it is there.
    bool FindBidCode(const QString& code, CRBidCode& found);
    // Lets the foundation's bid-code check ask this manager for the standard list; called at
    // start-up.
    static void InstallStdBidCodeFinder();

private:
    CSbvStdsDBMgr();
    ~CSbvStdsDBMgr();
    CSbvStdsDBMgr(const CSbvStdsDBMgr&) = delete;
    CSbvStdsDBMgr& operator=(const CSbvStdsDBMgr&) = delete;

    std::unique_ptr<CRDBaseCtr> m_database;
    CRDataSrc* m_tables[TableCount] = {};
    std::unique_ptr<CRBidCodeFlds> m_bidCodeFlds;
};
