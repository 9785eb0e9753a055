// Creating and opening the project-database manager; the change stamp, record IDs and the
// GUID register.
#include "stores/SbvProjDBMgr.h"
#include "stores/SbvProjMsg.h"

#include "data/DBaseCtr.h"
#include "data/DbEnv.h"
#include "foundation/ErrorSet.h"
#include "foundation/CNum.h"
#include "foundation/Var.h"
#include "data/fields/ScaleFlds.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvProj.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// Record numbers a manager on the server takes from a project's counter at once.
constexpr int kServerNumberBlock = 32;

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

struct RColumnDef {
    CSbvProjDBMgr::Table table;
    const char* field;
};

const RColumnDef kColumns[ProjColCount] = {
#define VRNO_PROJ_COL_DEF(table, field) {CSbvProjDBMgr::table, #field},
    VRNO_PROJ_COLUMNS(VRNO_PROJ_COL_DEF)
#undef VRNO_PROJ_COL_DEF
};

// A counter text as a number: an empty text counts as 0.
long CounterOf(const QString& text) { return long(RTruncToInt(RStrToD(text.toLatin1().constData()))); }

}  // namespace

void CSbvProjChgStamp::SetProject(const QString& projId)
{
    m_lastChange = 0;
    m_projId = projId;
    m_active = projId.isEmpty() ? 0 : 1;
}

void CSbvProjChgStamp::Touch(const QString& recordId)
{
    if (m_active && IsSameOrChildId(m_projId, recordId))
        m_lastChange = QDateTime::currentSecsSinceEpoch();
}

CSbvProjDBMgr* CSbvProjDBMgr::Get()
{
    if (!g_projDBMgr) {
        g_projDBMgr.reset(new CSbvProjDBMgr);
        if (g_projDBMgr->IsOpen() && g_projDBMgr->IsConverted())
            g_projDBMgr->FixUpAfterConversion();
    }
    return g_projDBMgr.get();
}

CSbvProjDBMgr* CSbvProjDBMgr::Find() { return g_projDBMgr.get(); }

void CSbvProjDBMgr::Release() { g_projDBMgr.reset(); }

CSbvProjDBMgr::CSbvProjDBMgr()
{
    if (!Open())
        m_database.reset();
    SetProjPrefStore(this);
    SetDoxStore(this);
    SetDefaultDwgStore(this);
}

CSbvProjDBMgr::CSbvProjDBMgr(std::unique_ptr<CRDBaseCtr> database) : m_private(true)
{
    Attach(std::move(database));
}

std::unique_ptr<CSbvProjDBMgr> CSbvProjDBMgr::OpenForWorker(QString* error)
{
    CSbvProjDBMgr* shared = Find();
    if (!shared || !shared->IsOpen()) {
        *error = QStringLiteral("The project database is not open");
        return nullptr;
    }
    std::unique_ptr<CRDBaseCtr> db = OpenWorkerDatabase(*shared->m_database, QStringLiteral("SbvProjSchema"), error);
    if (!db)
        return nullptr;
    return std::unique_ptr<CSbvProjDBMgr>(new CSbvProjDBMgr(std::move(db)));
}

std::unique_ptr<CSbvProjDBMgr> CSbvProjDBMgr::OpenConverted(const QString& path, const QString& oldVersion)
{
    ROpenedDb opened = OpenSystemDatabaseAt(QFileInfo(path).absoluteFilePath(), QStringLiteral("SbvProjSchema"),
                                            QStringLiteral("0015"), kTables, TableCount, false);
    if (!opened.database)
        return nullptr;
    std::unique_ptr<CSbvProjDBMgr> mgr(new CSbvProjDBMgr(std::move(opened.database)));
    mgr->m_converted = 1;
    mgr->m_oldVersion = oldVersion;
    return mgr;
}

CSbvProjDBMgr::~CSbvProjDBMgr()
{
    if (m_private)
        return;
    SetProjPrefStore(nullptr);
    SetDoxStore(nullptr);
    if (GetDefaultDwgStore() == this)
        SetDefaultDwgStore(nullptr);
}

bool CSbvProjDBMgr::HasExtVariable(const QString& extId, const QString& name)
{
    return m_hooks.hasExtVariable && m_hooks.hasExtVariable(extId, name);
}

bool CSbvProjDBMgr::ExtVariableUnit(const QString& extId, const QString& name, int& uom)
{
    return m_hooks.extVariableUnit && m_hooks.extVariableUnit(extId, name, uom);
}

CRDataBase* CSbvProjDBMgr::GetDatabase() const { return m_database.get(); }

int CSbvProjDBMgr::Open()
{
    ROpenedDb opened = OpenSystemDatabase(QStringLiteral("Corvada50ProjData.ctr"), QStringLiteral("SbvProjSchema"),
                                          QStringLiteral("0015"), kTables, TableCount);
    m_converted = opened.converted;
    m_oldVersion = opened.oldVersion;
    if (!opened.database)
        return 0;
    Attach(std::move(opened.database));
    return 1;
}

void CSbvProjDBMgr::Attach(std::unique_ptr<CRDBaseCtr> database)
{
    m_database = std::move(database);
    for (int i = 0; i < TableCount; ++i)
        m_tables[i] = m_database->GetSource(QString::fromLatin1(kTables[i].name));
    BindColumns();
    m_infoRec = T(SorbelInfo)->NewRec();
    m_projRec = T(Projects)->NewRec();
    ReloadItemBrkdns();
}

void CSbvProjDBMgr::BindColumns()
{
    for (int i = 0; i < ProjColCount; ++i)
        m_cols[i] = T(kColumns[i].table)->FieldByName(QString::fromLatin1(kColumns[i].field));
    m_scaleFlds = std::make_unique<CRScaleFlds>();
    m_scaleFlds->Bind(T(DocScales));
}

int CSbvProjDBMgr::GetColumnValue(int column, CRVar& value)
{
    CRDataFld* field = GetColumn(column);
    return field ? T(kColumns[column].table)->GetCurValue(*field, value) : 0;
}

int CSbvProjDBMgr::NextProjId(QString& id)
{
    CRDataSrc* info = T(SorbelInfo);
    if (info->First(1, 0) != DataOk || !info->GetCurRec(*m_infoRec)) {
        info->Unlock();
        return 0;
    }
    CRVar v;
    m_infoRec->GetFieldValue(*C(SorbelInfo_LastID), v);
    v.ChangeType(CRVar::Text);
    const long n = CounterOf(v.GetStr()) + 1;
    const QString text = QString::number(n);
    Put(*m_infoRec, SorbelInfo_LastID, text);
    // The rewrite ends the lock; another user waiting for the counter goes on from here.
    const int r = info->Update(*m_infoRec, nullptr);
    info->Unlock();
    if (r != DataOk)
        return 0;
    id = text;
    return 1;
}

int CSbvProjDBMgr::NewProjItemId(const QString& projId, QString& id, bool withProject)
{
    auto format = [&](std::int64_t n) {
        id = withProject ? FormatMsg("%s.%ld", {projId, long(n)}) : QString::number(n);
        return 1;
    };
    auto block = m_numberBlocks.find(projId);
    if (block != m_numberBlocks.end() && block->next <= block->last) {
        // As when the number comes from the server: none while it is known not to answer, so
        // that what is made meanwhile waits without an ID (looking costs no round trip).
        if (m_database->CheckServer() != DataOk)
            return 0;
        return format(block->next++);
    }
    auto* projects = static_cast<CRDSrcCtr*>(T(Projects));
    // On the server every taking rewrites the one project row that all users' numbers come
    // from: a block of them keeps others from queueing there. A block taken inside a unit
    // could be thrown away with it while numbers of it are still given out, so only one
    // number is taken there; local files are used by one writer at a time and keep every
    // number.
    const bool ahead = m_database->IsClientServer() && m_database->WorkDepth() == 0;
    const int count = ahead ? kServerNumberBlock : 1;
    // The store raises the counter in one step; a counter text that is not plain digits is
    // read and rewritten here as it always was.
    std::int64_t taken = 0;
    const int took = projects->TakeNumber(0, projId, *C(Projects_LastProjSpecID), count, &taken);
    if (took == DataOk) {
        if (count > 1)
            m_numberBlocks[projId] = RNumberBlock{taken - count + 2, taken};
        return format(taken - count + 1);
    }
    if (took != DataEngineBase + DbNoCounter)
        return 0;
    if (!SeekKey(Projects, 0, {projId}, 1) || !projects->GetCurRec(*m_projRec)) {
        projects->Unlock();
        return 0;
    }
    CRVar v;
    m_projRec->GetFieldValue(*C(Projects_LastProjSpecID), v);
    v.ChangeType(CRVar::Text);
    const long n = CounterOf(v.GetStr()) + 1;
    Put(*m_projRec, Projects_LastProjSpecID, QString::number(n));
    const int r = projects->Update(*m_projRec, nullptr);
    projects->Unlock();
    if (r != DataOk)
        return 0;
    id = withProject ? FormatMsg("%s.%ld", {projId, n}) : QString::number(n);
    return 1;
}

int CSbvProjDBMgr::SetProjLastSpecId(const QString& projId, long number)
{
    // Numbers up to the one set count as used by the caller: a block held from before may
    // lie among them.
    m_numberBlocks.remove(projId);
    CRDataSrc* projects = T(Projects);
    if (!SeekKey(Projects, 0, {projId}, 1) || !projects->GetCurRec(*m_projRec)) {
        projects->Unlock();
        return 0;
    }
    Put(*m_projRec, Projects_LastProjSpecID, QString::number(number));
    const int r = projects->Update(*m_projRec, nullptr);
    projects->Unlock();
    return r == DataOk ? 1 : 0;
}

int CSbvProjDBMgr::SetNewProjId(CSbvProj& proj) { return NextProjId(proj.ProjID); }

int CSbvProjDBMgr::AddGuid(const QString& guid, const QString& type, const QString& id)
{
    std::unique_ptr<CRDataRec> rec = NewClearRec(Guids);
    Put(*rec, Guids_Guid, guid);
    Put(*rec, Guids_GuidType, type);
    Put(*rec, Guids_ID, id);
    return T(Guids)->Add(*rec);
}

void CSbvProjDBMgr::DeleteGuid(const QString& guid)
{
    if (guid.isEmpty())
        return;
    if (SeekKey(Guids, 0, {guid}, 1))
        T(Guids)->DeleteCur();
    T(Guids)->Unlock();
}

int CSbvProjDBMgr::FindGuid(const QString& guid, QString* type, QString* id)
{
    if (!SeekKey(Guids, 0, {guid}, 0))
        return 0;
    if (type)
        *type = CurText(Guids_GuidType).toUpper();
    if (id)
        *id = CurText(Guids_ID);
    return 1;
}

int CSbvProjDBMgr::FindGuidById(const QString& id, QString* type, QString* guid)
{
    if (!SeekKey(Guids, 1, {id}, 0))
        return 0;
    if (type)
        *type = CurText(Guids_GuidType).toUpper();
    if (guid)
        *guid = CurText(Guids_Guid);
    return 1;
}

int CSbvProjDBMgr::DeleteRowsWithPrefix(Table table, int index, const QString& projId, int guidColumn, bool* complete)
{
    return DeleteMatching(table, index, {projId + QLatin1Char('.')}, guidColumn, true, complete);
}

int CSbvProjDBMgr::DeleteRowsWithKey(Table table, int index, const QString& value, bool* complete)
{
    return DeleteMatching(table, index, {value}, -1, false, complete);
}

