// Creating and opening the project-database manager.
#include "data/projdb/SbvProjDBMgr.h"

#include "data/DbEnv.h"

namespace {

// Creates the project-database manager on the first Get and holds it in one pointer until Release;
// a Get after that opens the database anew. The constructor opens the file through
// OpenSystemDatabase, giving it the table list below. If that fails, the manager still exists, but
// without a database and with null table pointers.
std::unique_ptr<CSbvProjDBMgr> g_projDBMgr;

// The missing-table messages keep the names these tables had in earlier versions.
const RDbTableCheck kTables[CSbvProjDBMgr::TableCount] = {
    {"Doxels", "Doxels"},       {"DoxelAsn", "DoxelAsn"},   {"Documents", "Documents"},
    {"DwgLabelAsn", "DwgFolderAsn"}, {"DocDwgCmp", "DocDwgCmp"}, {"Label", "Folder"},
    {"Guids", "Guids"},         {"ItemBrkdn", "ItemBrkdn"}, {"ItemNode", "ItemNode"},
    {"SorbelInfo", "SorbelInfo"}, {"Issue", "Issue"},       {"IssueAsn", "IssueAsn"},
    {"ItemUser", "ItemUser"},   {"ProjPrefs", "ProjPrefs"}, {"Projects", "Projects"},
    {"PSrchDwgSrch", "PSrchDwgSrch"}, {"PSrchPatDef", "PSrchPatDef"}, {"DocScales", "DocScales"},
    {"WBProjDflt", "WBProjDflt"},
};

}  // namespace

CSbvProjDBMgr* CSbvProjDBMgr::Get()
{
    if (!g_projDBMgr)
        g_projDBMgr.reset(new CSbvProjDBMgr);
    return g_projDBMgr.get();
}

void CSbvProjDBMgr::Release()
{
    g_projDBMgr.reset();
}

CSbvProjDBMgr::CSbvProjDBMgr()
{
    if (!Open())
        m_database.reset();
}

CSbvProjDBMgr::~CSbvProjDBMgr() = default;

CRDataBase* CSbvProjDBMgr::GetDatabase() const { return m_database.get(); }

int CSbvProjDBMgr::Open()
{
    ROpenedDb opened = OpenSystemDatabase(QStringLiteral("Corvada50ProjData.ctr"), QStringLiteral("SbvProjSchema"),
                                          QStringLiteral("0015"), kTables, TableCount);
    m_converted = opened.converted;
    m_oldVersion = opened.oldVersion;
    if (!opened.database)
        return 0;
    m_database = std::move(opened.database);
    // The index serves both kTables and the Table enum, so the two must keep the same order: entry
    // 2 fills the slot that GetTable(Documents) reads. The pointers come from m_database and are
    // not deleted here.
    for (int i = 0; i < TableCount; ++i)
        m_tables[i] = m_database->GetSource(QString::fromLatin1(kTables[i].name));
    return 1;
}
