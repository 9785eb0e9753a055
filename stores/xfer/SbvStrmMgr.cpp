// Identifier, GUID and layer mapping of the stream manager, and the doxels' assignments it
// reads and writes.
#include "stores/xfer/SbvStrmMgr.h"

#include "stores/SbvProjDBMgr.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "foundation/GuidText.h"
#include "foundation/ServiceSlot.h"
#include "foundation/Strm.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/PtSymLib.h"
#include "model/records/PtSymbol.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvDwgTag.h"
#include "standards/SbvStdsDBMgr.h"

#include <vector>

namespace {

// Maps the identifiers, GUIDs and layers that records carry through a project stream, and moves a
// doxel's assignments between the stream and the open project database. On import the extension
// and point symbol objects must be read before the records that name them, because reading them
// fills the maps MapID looks into; on export the same maps only record what has been written.
// Assignments are collected while a doxel is read and reach the database when its list is stored.
// Breakdown categories are resolved when a value first needs them, and the outcome is kept for
// later values. The issue variant exchanges drawing IDs for the web site's references.
CSbvProjDBMgr* OpenDb()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    return db && db->IsOpen() ? db : nullptr;
}

// The assignments read with one doxel; assignments to items the project does not hold are
// left out when they are stored.
class CSbvStrmDoxAsns : public RDoxAsnList {
public:
    explicit CSbvStrmDoxAsns(RDoxStrmCtx& context) : m_context(context) {}

    // Nothing reaches the database here; the assignment waits for Store. The doxel's ID is the
    // caller's, whatever the stream held, since the doxel may have been given a new one.
    void Read(CRStrmIn& in, const QString& doxelId) override
    {
        CSbvDoxAsn asn;
        asn.ReadProps(in);
        asn.DoxelID = doxelId;
        asn.NodeID = m_context.MapID(RDoxStrmCtx::IdItemNode, asn.NodeID);
        m_asns.push_back(asn);
    }

    // Adds all assignments whose item exists, or takes back those already added when one fails.
    // With A, B and C, where B's item is missing and C is refused, B is passed over, A is deleted
    // again and the result is false.
    bool Store(QString& error) override
    {
        // Success even with no database open, so a doxel without assignments does not fail here.
        if (m_asns.empty())
            return true;
        CSbvProjDBMgr* mgr = OpenDb();
        if (!mgr) {
            error = CSbvProjDBMgr::ServerNotResponding();
            return false;
        }
        // The pointers lead into m_asns and hold only because the list does not change during this
        // call.
        std::vector<const CSbvDoxAsn*> added;
        for (const CSbvDoxAsn& asn : m_asns) {
            if (!mgr->GetItemNode(asn.NodeID, 0, nullptr))
                continue;
            if (!mgr->AddDoxAsn(asn, error)) {
                // The deletes get a string of their own, so the caller still sees why the add
                // failed.
                QString ignored;
                for (const CSbvDoxAsn* done : added)
                    mgr->DeleteDoxAsn(done->NodeID, done->DoxelID, ignored);
                return false;
            }
            added.push_back(&asn);
        }
        return true;
    }

private:
    // Borrowed: the context has to outlive the list.
    RDoxStrmCtx& m_context;
    std::vector<CSbvDoxAsn> m_asns;
};

}  // namespace

// One manager serves both interfaces, so a kind's number has to mean the same through either of
// them.
static_assert(int(RIssStrmMap::KindIssue) == int(RDoxStrmCtx::IdIssue) &&
                  int(RIssStrmMap::KindIssueTarget) == int(RDoxStrmCtx::IdIssueTarget),
              "issue streams and doxel streams share the ID kinds");

CSbvStrmMgr::CSbvStrmMgr() = default;

CSbvStrmMgr::~CSbvStrmMgr() = default;

// No pairing is kept: with new GUIDs on, asking twice for the same GUID gives two texts. A caller
// that needs one new GUID in two places has to hold on to the first answer.
QString CSbvStrmMgr::MapGuid(const QString& guid) const
{
    if (guid.isEmpty())
        return {};
    return m_newGuids ? NewGuidText() : guid;
}

QString CSbvStrmMgr::MapID(int kind, const QString& id)
{
    // An unknown key gives an empty string, so a record loses a reference that was not matched
    // instead of pointing at an unrelated local template with the same ID.
    if (kind == IdExtStd)
        return m_extMap.value(id);
    if (kind == IdPtSymbol)
        return m_symMap.value(id);
    return id;
}

QString CSbvStrmMgr::MapRef(int, const QString& id) { return id; }

int CSbvStrmMgr::ResolveDwgFile(CSorbelDwg&, const QString&) { return DwgFileLocate; }

std::unique_ptr<RDoxAsnList> CSbvStrmMgr::NewDoxAsnList() { return std::make_unique<CSbvStrmDoxAsns>(*this); }

void CSbvStrmMgr::WriteDoxAsns(CRStrmOut& out, const QString& doxId, const QString& objectName)
{
    if (CSbvProjDBMgr* mgr = OpenDb())
        mgr->WriteDoxAsns(out, doxId, objectName);
}

void CSbvStrmMgr::ExportPtSymbolOnce(CRStrmOut& out, const QString& symbol, const QString& objectName)
{
    // The library is made from the standards database: without it there is nothing to write.
    if (symbol.isEmpty() || m_symMap.contains(symbol) || !CSbvStdsDBMgr::Get().IsOpen())
        return;
    const CSbvPtSymbol* found = CSbvPtSymLib::Get().Lookup(symbol);
    if (!found)
        return;
    out.BeginObject(objectName);
    found->Write(out);
    out.EndObject();
    // Marked only after the object is complete. The empty value does not matter, as the test above
    // asks for the key alone; a symbol the library lacks is not marked and is looked up again next
    // time.
    m_symMap.insert(symbol, QString());
}

void CSbvStrmMgr::ImportPtSymbol(CRStrmIn& in)
{
    CSbvPtSymbol read;
    // Read before the standards are checked, so the stream gets past the object even when nothing
    // can be matched.
    read.Read(in);
    if (!CSbvStdsDBMgr::Get().IsOpen())
        return;
    // Kept aside because read.ID is cleared before an add, while the map needs the stream's ID as
    // its key.
    const QString old = read.ID;
    CSbvPtSymLib& lib = CSbvPtSymLib::Get();
    // Unlike extensions, an empty GUID is looked up too.
    const CSbvPtSymbol* local = lib.FindByGuid(read.Guid);
    if (!local)
        local = lib.FindSame(read);
    if (!local) {
        read.ID.clear();
        local = lib.Add(read);
    }
    if (local)
        m_symMap.insert(old, local->ID);
}

void CSbvStrmMgr::ExportExtensionOnce(CRStrmOut& out, const QString& extId, const QString& objectName)
{
    if (extId.isEmpty() || m_extMap.contains(extId))
        return;
    const CSbvExtStd* std = CSbvExtMgr::Get().FindStd(extId);
    if (!std)
        return;
    out.BeginObject(objectName);
    std->WriteHdr(out);
    out.EndObject();
    m_extMap.insert(extId, QString());
}

bool CSbvStrmMgr::ImportExtension(CRStrmIn& in)
{
    std::unique_ptr<CSbvExtStd> read = CSbvExtMgr::ReadStd(in);
    if (!read)
        return false;
    const QString old = read->ID;
    CSbvExtMgr& ext = CSbvExtMgr::Get();
    const CSbvExtStd* local = ext.FindByGuid(read->Guid);
    if (!local)
        local = ext.FindSame(*read);
    if (!local) {
        // The stream's ID means nothing among the local standards, so it is not passed on as one.
        read->ID.clear();
        // The standards refuse it under their lock or on a server failure: it stays unmapped.
        QString message;
        local = ext.GetStd(ext.AddStd(*read, &message));
    }
    if (!local)
        return false;
    m_extMap.insert(old, local->ID);
    return true;
}

// Kinds other than these two are ignored, since MapID has no map for them. A second call for the
// same ID replaces the first.
void CSbvStrmMgr::SetIdMapping(int kind, const QString& from, const QString& to)
{
    if (kind == IdExtStd)
        m_extMap.insert(from, to);
    else if (kind == IdPtSymbol)
        m_symMap.insert(from, to);
}

CSbvLayerMap& CSbvStrmMgr::GetLayerMap()
{
    if (!m_layers)
        m_layers = std::make_unique<CSbvLayerMap>();
    return *m_layers;
}

namespace {

// Asks whether a breakdown category the standards lack is added to them.
struct RProjImpWBSServices {
    RSlot<bool(const QString& desc)> ask{"RProjImpWBSServices.ask"};
};

RSlot<bool(const QString& desc)>& WbsAsk() { return RSlotTableOf<RProjImpWBSServices>::Get().ask; }

}  // namespace

RProjImpWBSState& ProjImpWBSState()
{
    // One state for the whole process, so an answer given with "don't ask again" also holds for
    // later imports by other managers.
    static RProjImpWBSState state;
    return state;
}

void SetProjImpWBSAsk(RProjImpWBSAsk ask) { WbsAsk() = std::move(ask); }

CSbvBrkdnCatMap& CSbvStrmMgr::GetBrkdnCatMap()
{
    if (!m_cats)
        m_cats = std::make_unique<CSbvBrkdnCatMap>();
    return *m_cats;
}

// Tries the match already kept, then the GUID, then the user's choice. Success writes the local ID
// into the record and refusal erases the record, so a category is asked about at most once. On
// false, mapped is left as it was.
bool CSbvStrmMgr::MapBrkdnCat(const QString& catId, QString& mapped)
{
    if (!m_cats)
        return false;
    const auto it = m_cats->find(catId);
    if (it == m_cats->end())
        return false;
    CSbvBrkdnCat& cat = *it->second;
    if (!cat.ID.isEmpty()) {
        mapped = cat.ID;
        return true;
    }
    CSbvBrkdnMgr& brkdn = CSbvBrkdnMgr::Get();
    // An empty GUID skips the lookup, so it cannot pair two categories merely because neither has
    // one.
    if (const CSbvBrkdnCat* own = cat.Guid.isEmpty() ? nullptr : brkdn.FindCatByGuid(cat.Guid)) {
        cat.ID = mapped = own->ID;
        return true;
    }
    RProjImpWBSState& state = ProjImpWBSState();
    bool add = state.choice == 0;
    // True from the callback only means the question was answered; the choice is read from the
    // state after the call. An answer of true with choice 1 therefore does not add the category.
    if (!state.dontAsk && WbsAsk())
        add = WbsAsk()(cat.Desc) && state.choice == 0;
    // A category the standards refuse (their lock, the server) is dropped like a refused one.
    const CSbvBrkdnCat* added = add ? brkdn.AddCat(cat) : nullptr;
    if (added) {
        cat.ID = mapped = added->ID;
        return true;
    }
    // This ends the life of the record cat refers to, so cat must not be used below.
    m_cats->erase(it);
    return false;
}

void CSbvStrmMgr::SaveBrkdnPrefs(const QString& projId)
{
    // Hands over the records as they stand now: refused categories are gone, while those that no
    // value has named may still have an empty ID. It belongs after the values are mapped.
    if (m_cats)
        SaveBrkdnProjState(projId, *m_cats);
}

// Kinds above the last shared one are not the issue exchange's.
constexpr int kLastIdKind = 14;

CSbvStrmMgrIss::CSbvStrmMgrIss() { SetExcludeAsns(true); }

QString CSbvStrmMgrIss::MapID(int kind, const QString& id)
{
    if (kind > kLastIdKind)
        return id;
    if (kind != IdDrawing)
        return CSbvStrmMgr::MapID(kind, id);
    if (m_dwgs) {
        for (const RIssDwgRef& dwg : *m_dwgs) {
            if (dwg.remoteRef == id)
                return dwg.dwgId;
        }
    }
    return id;
}

QString CSbvStrmMgrIss::MapRef(int kind, const QString& id)
{
    if (kind != IdDrawing || id.isEmpty())
        return id;
    // Reads the stored drawing, not the list MapID uses, so writing needs no list but does need an
    // open database.
    CSbvProjDBMgr* db = OpenDb();
    CSbvDwgTag dwg;
    if (!db || !db->LoadDwgTag(id, dwg))
        return id;
    return dwg.RemoteURL;
}
