// Opening and closing the standards database.
#include "standards/SbvStdsDBMgr.h"

#include "data/DbEnv.h"
#include "data/fields/BidCodeFlds.h"
#include "data/fields/ScaleFlds.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/PtSymLib.h"
#include "model/records/TraceCols.h"
#include "standards/LayerFlds.h"

namespace {

// In the order of the Table enum, because Open fills m_tables[i] from entry i: StdLayers is 5 and
// must be the sixth entry.
const RDbTableCheck kTables[CSbvStdsDBMgr::TableCount] = {
    {"StdInfo", "StdInfo"},       {"StdBidCodes", "StdBidCodes"}, {"StdExtensions", "StdExtensions"},
    {"NameMapping", "NameMapping"}, {"Substitution", "Substitution"}, {"StdLayers", "StdLayers"},
    {"StdScales", "StdScales"},   {"StdTraces", "StdTraces"},     {"PtSymbols", "PtSymbols"},
    {"WBStdsCat", "WBStdsCat"},   {"WBStdsDflt", "WBStdsDflt"},
};

}  // namespace

CSbvStdsDBMgr& CSbvStdsDBMgr::Get()
{
    static CSbvStdsDBMgr manager;
    // The manager lives as long as the process; a store slot emptied since it was made (the
    // slots are reset between uses) takes it again.
    if (!CSbvBrkdnMgr::GetStdsStore())
        CSbvBrkdnMgr::SetStdsStore(&manager);
    // Each slot is tested by itself and only an empty one is filled, so another store set there is
    // kept. The extension slot is not handled here but in Open.
    if (!CSbvPtSymLib::GetStore())
        CSbvPtSymLib::SetStore(&manager);
    return manager;
}

CSbvStdsDBMgr::CSbvStdsDBMgr()
{
    // The slots are taken before any database is open; the tables stay null until Open succeeds.
    CSbvBrkdnMgr::SetStdsStore(this);
    CSbvPtSymLib::SetStore(this);
    SetExtStdStore(this);
}

CSbvStdsDBMgr::~CSbvStdsDBMgr()
{
    CSbvBrkdnMgr::SetStdsStore(nullptr);
    CSbvPtSymLib::SetStore(nullptr);
    // The extension slot is cleared only while it still names this manager, so a store set later
    // by others stays.
    if (GetExtStdStore() == this)
        SetExtStdStore(nullptr);
}

CRDataBase* CSbvStdsDBMgr::GetDatabase() const { return m_database.get(); }

int CSbvStdsDBMgr::ColumnSize(Table table, const QString& field) const
{
    // A closed database, a missing table and a missing column all end in 0, so callers must not
    // take 0 for a real width.
    const CRDataSrc* source = IsOpen() ? m_tables[table] : nullptr;
    const CRDataFld* column = source ? source->FieldByName(field) : nullptr;
    return column ? column->GetLength() : 0;
}

bool CSbvStdsDBMgr::Open()
{
    if (m_database)
        return true;
    ROpenedDb opened = OpenSystemDatabase(QStringLiteral("Corvada50StdsData.ctr"), QStringLiteral("SbvStdsSchema"),
                                          QStringLiteral("0010"), kTables, TableCount);
    // Nothing has been changed at this point, so a failed Open can simply be tried again.
    if (!opened.database)
        return false;
    m_database = std::move(opened.database);
    // The slot is emptied between the program's runs in one process; the open database is the
    // extension templates' store again.
    SetExtStdStore(this);
    // Must come before the bindings below, which take their tables from this array.
    for (int i = 0; i < TableCount; ++i)
        m_tables[i] = m_database->GetSource(QString::fromLatin1(kTables[i].name));
    m_bidCodeFlds = std::make_unique<CRBidCodeFlds>();
    m_bidCodeFlds->Bind(m_tables[StdBidCodes]);
    m_traceCols = std::make_unique<CRTraceCols>();
    m_traceCols->Bind(m_tables[StdTraces]);
    m_layerFlds = std::make_unique<CRLayerFlds>();
    m_layerFlds->Bind(m_tables[StdLayers], QStringLiteral("Desc"), QStringLiteral("Folder"), QStringLiteral("LayerID"));
    m_scaleFlds = std::make_unique<CRScaleFlds>();
    m_scaleFlds->Bind(m_tables[StdScales]);
    m_nmMapFlds.Bind(m_tables[NameMapping]);
    m_extFlds.Bind(m_tables[StdExtensions], QStringLiteral("ExtID"), QStringLiteral("Desc"), QStringLiteral("DescBase"));
    m_catFlds.Bind(m_tables[WBStdsCat], QStringLiteral("WBStdsCatID"), QStringLiteral("WBStdsLastID"));
    m_dfltFlds.Bind(m_tables[WBStdsDflt], QStringLiteral("WBStdsCatID"), QStringLiteral("WBStdsDfltID"),
                    QStringLiteral("DfltKey"));
    return true;
}

void CSbvStdsDBMgr::Close()
{
    // The bindings go before the database whose tables they were bound to. The store slots are
    // left set, so the manager can be opened again.
    m_bidCodeFlds.reset();
    m_traceCols.reset();
    m_layerFlds.reset();
    m_scaleFlds.reset();
    m_nmMapFlds = {};
    m_extFlds = {};
    m_catFlds = {};
    m_dfltFlds = {};
    m_database.reset();
    // Plain pointers obtained from the database, cleared so that GetTable gives null after closing
    // instead of a stale table.
    for (CRDataSrc*& t : m_tables)
        t = nullptr;
}
