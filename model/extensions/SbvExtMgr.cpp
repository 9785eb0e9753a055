// The extension manager: prototypes, loading, lookups, adding, updating, deleting and the
// staging of imported templates, the help of a template and the change count.
#include "model/extensions/SbvExtMgr.h"

#include "data/DataLayer.h"
#include "data/LkupLst.h"
#include "foundation/DesktopOpen.h"
#include "foundation/ObjSlot.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ValueList.h"
#include "model/extensions/ExtStdStore.h"
#include "model/extensions/SbvExtInst.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// Holds the pointer to the standards store, which the code below reads through one accessor and
// tests for null before each use.
struct RExtStdServices {
    RObjSlot<RExtStdStore> store{"RExtStdServices.store"};
};

RObjSlot<RExtStdStore>& StoreSlot() { return RSlotTableOf<RExtStdServices>::Get().store; }

// A function-local static, so the holder exists from the first call on and starts empty; Get fills
// it and Release empties it, after which the next Get builds a fresh manager.
std::unique_ptr<CSbvExtMgr>& Instance()
{
    static std::unique_ptr<CSbvExtMgr> manager;
    return manager;
}

const QString kNotWritten = QStringLiteral(
    "Extension \"%1\" could not be read completely from the standards database and is not written back, so that "
    "nothing of it is lost");

}  // namespace

RExtStdStore::~RExtStdStore() = default;

RExtStdStore* GetExtStdStore() { return StoreSlot().Get(); }

void SetExtStdStore(RExtStdStore* store) { StoreSlot().Set(store); }

void SetExtStdStoreLookup(std::function<RExtStdStore*()> lookup) { StoreSlot().SetLookup(std::move(lookup)); }

RExtHooks& GetExtHooks() { return RSlotTableOf<RExtHooks>::Get(); }

// A null template is accepted and leaves the template ID empty.
CSbvExtProjDflt::CSbvExtProjDflt(const QString& varName, const CSbvExtStdFmla* std)
    : StdExtID(std ? std->ID : QString()), VarName(varName), Std(std)
{
}

CSbvExtProjDflt::~CSbvExtProjDflt() = default;

namespace {

// One empty template of each kind. The order here is the index that GetProto takes.
CSbvExtStdArray MakeProtos()
{
    CSbvExtStdArray protos;
    protos.push_back(std::make_unique<CSbvExtStdFmla>());
    protos.push_back(std::make_unique<CSbvExtStdGrid>());
    protos.push_back(std::make_unique<CSbvExtStdJoist>());
    protos.push_back(std::make_unique<CSbvExtStdRiser>());
    protos.push_back(std::make_unique<CSbvExtStdRoll>());
    return protos;
}

}  // namespace

CSbvExtMgr::CSbvExtMgr() : m_protos(MakeProtos()) {}

CSbvExtMgr& CSbvExtMgr::Get()
{
    std::unique_ptr<CSbvExtMgr>& manager = Instance();
    if (!manager) {
        // The manager is put in the holder before loading starts, so a nested Get during the load
        // finds this one instead of building a second.
        manager.reset(new CSbvExtMgr());
        manager->LoadAll();
    }
    return *manager;
}

void CSbvExtMgr::Release()
{
    std::unique_ptr<CSbvExtMgr>& manager = Instance();
    if (!manager)
        return;
    // Templates last first, then the prototypes and the registries.
    while (!manager->m_stds.empty())
        manager->m_stds.pop_back();
    manager.reset();
}

// Without a store it returns with the loaded flag still unset, so a later call can do the load;
// once a store was there, further calls do nothing.
void CSbvExtMgr::LoadAll()
{
    if (m_loaded)
        return;
    RExtStdStore* store = GetExtStdStore();
    if (!store)
        return;
    // Set before the store is asked, so a nested call during the read returns at once and the
    // templates are not appended twice.
    m_loaded = 1;
    CSbvExtStdArray read;
    store->ListStdExts(read);
    for (auto& std : read)
        Append(std::move(std));
    LoadListCols();
}

CSbvExtStd* CSbvExtMgr::GetStd(int index) const
{
    return index >= 0 && index < GetStdCount() ? m_stds[size_t(index)].get() : nullptr;
}

const CSbvExtStd* CSbvExtMgr::GetProto(int index) const
{
    return index >= 0 && index < GetProtoCount() ? m_protos[size_t(index)].get() : nullptr;
}

// Works on its own static prototypes and not on the manager's, so it needs no manager instance.
// The kind is matched without regard to case, and an unknown kind gives null.
std::unique_ptr<CSbvExtStd> CSbvExtMgr::CreateFromKind(const QString& kind)
{
    // The store reads its rows through this while the manager loads them.
    static const CSbvExtStdArray protos = MakeProtos();
    for (const auto& proto : protos) {
        if (proto->Base.compare(kind, Qt::CaseInsensitive) == 0)
            return proto->Copy();
    }
    return nullptr;
}

// Takes ownership and registers the template under the ID it has now. The returned pointer stays
// good when the list grows, because the list moves the owning pointers and not the templates. An
// ID already in the map is redirected to the newcomer.
CSbvExtStd* CSbvExtMgr::Append(std::unique_ptr<CSbvExtStd> std)
{
    m_stds.push_back(std::move(std));
    CSbvExtStd* added = m_stds.back().get();
    m_byId[added->ID] = added;
    return added;
}

void CSbvExtMgr::Forget(const CSbvExtStd* std)
{
    // Matches by pointer and not by ID, because one template can stand under two keys when its ID
    // changed between Append and SaveNewStds. The entries must go before the template is destroyed
    // below, or the map would keep dangling pointers.
    for (auto it = m_byId.begin(); it != m_byId.end();) {
        if (it->second == std)
            it = m_byId.erase(it);
        else
            ++it;
    }
    for (auto it = m_stds.begin(); it != m_stds.end(); ++it) {
        if (it->get() == std) {
            m_stds.erase(it);
            return;
        }
    }
}

// Without an index wanted, the map answers; with one, the list is searched, since the map holds no
// positions. A miss in either goes to the store, and a template found there joins the list, so a
// lookup can make the list grow.
CSbvExtStd* CSbvExtMgr::FindStd(const QString& id, int* index)
{
    if (!index) {
        const auto found = m_byId.find(id);
        if (found != m_byId.end())
            return found->second;
    } else {
        for (size_t i = 0; i < m_stds.size(); ++i) {
            if (m_stds[i]->ID.compare(id, Qt::CaseInsensitive) == 0) {
                *index = int(i);
                return m_stds[i].get();
            }
        }
    }
    if (id.isEmpty())
        return nullptr;
    RExtStdStore* store = GetExtStdStore();
    std::unique_ptr<CSbvExtStd> read = store ? store->GetStdExt(id) : nullptr;
    if (!read)
        return nullptr;
    // Taken before the append: with 3 templates loaded the new one lands at index 3.
    if (index)
        *index = GetStdCount();
    return Append(std::move(read));
}

CSbvExtStd* CSbvExtMgr::FindByGuid(const QString& guid, int* index) const
{
    if (guid.isEmpty())
        return nullptr;
    for (size_t i = 0; i < m_stds.size(); ++i) {
        if (m_stds[i]->Guid.compare(guid, Qt::CaseInsensitive) == 0) {
            if (index)
                *index = int(i);
            return m_stds[i].get();
        }
    }
    return nullptr;
}

CSbvExtStd* CSbvExtMgr::FindSame(const CSbvExtStd& std) const
{
    for (const auto& own : m_stds) {
        if (own->IsSame(std))
            return own.get();
    }
    return nullptr;
}

// Adds a copy and returns its index, or -1 with the list unchanged when the store is missing or
// refuses. The copy is appended after the store call, so it is registered under the ID it has once
// stored.
int CSbvExtMgr::AddStd(const CSbvExtStd& std, QString* message)
{
    std::unique_ptr<CSbvExtStd> copy = std.Copy();
    copy->New = 0;
    RExtStdStore* store = GetExtStdStore();
    if (!store) {
        if (message)
            *message = QStringLiteral("The standards database is not open");
        return -1;
    }
    if (!store->AddStdExt(*copy, message))
        return -1;
    Append(std::move(copy));
    return GetStdCount() - 1;
}

bool CSbvExtMgr::UpdateStd(const CSbvExtStd& edited, QString* message, const CRDataRec* row)
{
    int index = -1;
    CSbvExtStd* loaded = FindStd(edited.ID, &index);
    if (!loaded)
        return false;
    QString text;
    // A template read incompletely on either side is refused, as writing it back would overwrite
    // the parts that could not be read.
    if (edited.ReadErrors || loaded->ReadErrors) {
        if (message)
            *message = kNotWritten.arg(loaded->Desc);
        return false;
    }
    RExtStdStore* store = GetExtStdStore();
    // The edit goes onto a copy first, so the loaded template keeps its old content until the
    // store has accepted the new one.
    std::unique_ptr<CSbvExtStd> candidate = loaded->Copy();
    edited.CopyTo(*candidate);
    if (!store || !store->UpdateStdExt(*candidate, row, text)) {
        // What the database holds stays what memory holds.
        if (std::unique_ptr<CSbvExtStd> stored = store ? store->GetStdExt(edited.ID) : nullptr)
            stored->CopyTo(*loaded);
        if (message)
            *message = store ? text : QStringLiteral("The standards database is not open");
        return false;
    }
    // Copied into the existing object instead of replacing it, so pointers to the loaded template
    // held elsewhere stay valid.
    candidate->CopyTo(*loaded);
    return true;
}

bool CSbvExtMgr::DeleteStd(const QString& id, QString* message)
{
    int index = -1;
    CSbvExtStd* std = FindStd(id, &index);
    if (!std)
        return false;
    RExtStdStore* store = GetExtStdStore();
    QString text;
    if (!store || !store->DeleteStdExt(std->ID, text)) {
        if (message)
            *message = store ? text : QStringLiteral("The standards database is not open");
        return false;
    }
    // The project defaults are removed while the template still exists; Forget destroys it, and
    // the pointer must not be used afterwards.
    RemoveProjDflts(*std);
    Forget(std);
    return true;
}

// Stages a template in memory only. One with a known GUID is not added again and the loaded one is
// returned; otherwise the copy gets a new ID from the store, or an empty one when none can be had.
// SaveNewStds or DiscardNewStds settles it later.
CSbvExtStd* CSbvExtMgr::ImportStd(const CSbvExtStd& std)
{
    if (CSbvExtStd* known = FindByGuid(std.Guid))
        return known;
    std::unique_ptr<CSbvExtStd> copy = std.Copy();
    copy->ID.clear();
    if (RExtStdStore* store = GetExtStdStore()) {
        QString id;
        if (store->NewStdId(id))
            copy->ID = id;
    }
    copy->New = 1;
    return Append(std::move(copy));
}

void CSbvExtMgr::SaveNewStds()
{
    RExtStdStore* store = GetExtStdStore();
    for (auto& std : m_stds) {
        if (!std->New)
            continue;
        // A template the store refuses stays marked new, so a later save tries it again and a
        // discard still removes it.
        if (store && store->AddStdExt(*std, nullptr)) {
            std->New = 0;
            m_byId[std->ID] = std.get();
        }
    }
}

void CSbvExtMgr::DiscardNewStds()
{
    // Runs from the end because Forget erases from the same list: with new templates at 3 and 4,
    // removing 4 first leaves 3 in its place.
    for (size_t i = m_stds.size(); i-- > 0;) {
        if (m_stds[i]->New)
            Forget(m_stds[i].get());
    }
}

std::unique_ptr<CSbvExtInst> CSbvExtMgr::CreateInst(const QString& id)
{
    const CSbvExtStd* std = FindStd(id);
    return std ? std->CreateInst() : nullptr;
}

bool CSbvExtMgr::HasVar(const QString& id, const QString& name, bool withHidden)
{
    const CSbvExtStd* std = FindStd(id);
    return std && std->FindVar(name, withHidden);
}

void CSbvExtMgr::MapAllVars(RVarMap& map) const
{
    for (const auto& std : m_stds)
        std->MapVars(map);
}

void CSbvExtMgr::FillVarLookup(CRLkupLst& list, const QString& id, int number)
{
    const CSbvExtStd* std = FindStd(id);
    // The cast of a null pointer is null too, so this also covers an ID that was not found.
    if (!dynamic_cast<const CSbvExtStdFmla*>(std))
        return;
    for (int i = 0; i < std->GetVarCount(); ++i) {
        const CSbvExtVarInfo info = std->GetVarInfo(i);
        if (info.Hide)
            continue;
        QString abbrv;
        AppendCommaInt(abbrv, number);
        AppendCommaStr(abbrv, info.Name);
        list.AddItem(abbrv, &info.Name);
    }
}

namespace {

// Only web addresses and local documents leave the program; a template from outside could
// otherwise name a program or a launcher for the desktop to run.
void OpenHelpLink(const QString& link)
{
    // Text without a scheme can come back as an http address, while an absolute path becomes a
    // file URL.
    const QUrl url = QUrl::fromUserInput(link);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        OpenWithDesktop(url);
        return;
    }
    const QString path = url.isLocalFile() ? url.toLocalFile() : link;
    if (QFileInfo::exists(path) && ClassifyLocalFile(path) == RLocalFileKind::Document)
        OpenWithDesktop(QUrl::fromLocalFile(path));
}

}  // namespace

// An external link is opened in the desktop only when forced, and the help window is then blanked.
// Internal text opens a closed window when forced or when the user keeps it open, and replaces the
// text of an open one when forced or different. A null template counts as empty internal text.
// Each hook may be unset and is tested before its call.
void CSbvExtMgr::ShowHelp(const CSbvExtStd* std, bool force)
{
    const int external = std ? std->HelpExt : 0;
    const QString text = std ? std->HelpLink : QString();
    RExtHooks& hooks = GetExtHooks();
    const bool windowShown = hooks.helpShown && hooks.helpShown();
    if (external) {
        if (windowShown && hooks.setHelpText)
            hooks.setHelpText(QString());
        if (!text.isEmpty() && force)
            OpenHelpLink(text);
    } else if (text.isEmpty()) {
        if (windowShown && hooks.setHelpText)
            hooks.setHelpText(QString());
    } else if (!windowShown) {
        int keepOpen = 0;
        if (!force) {
            if (CSbvPrefs* prefs = GetAppPrefs())
                prefs->ReadBool(RPref::DlgExtHelpKeepOpen, keepOpen);
        }
        if ((force || keepOpen) && hooks.showHelp)
            hooks.showHelp(text);
    } else if ((force || text != m_lastHelp) && hooks.setHelpText) {
        hooks.setHelpText(text);
    }
    // Remembered even when nothing was shown, so the next unforced call compares against the
    // latest request.
    m_lastHelpExt = external;
    m_lastHelp = text;
}

bool CSbvExtMgr::IsStdExtChgCntChanged(const QString& projId)
{
    RExtStdStore* store = GetExtStdStore();
    if (!store || projId.isEmpty())
        return false;
    QString text;
    const auto& read = GetExtHooks().projPref;
    // A missing or non-numeric preference counts as 0. With 12 stored and 13 from the store the
    // answer is true.
    const int stored = read && read(projId, QString(RProjPref::StdExtChgCnt), text) ? text.toInt() : 0;
    return stored != store->NextStdExtChgCnt();
}

void CSbvExtMgr::StoreStdExtChgCnt(const QString& projId)
{
    RExtStdStore* store = GetExtStdStore();
    const auto& write = GetExtHooks().setProjPref;
    if (!store || projId.isEmpty() || !write)
        return;
    // Written as plain decimal text, which the comparison above reads back with toInt.
    write(projId, QString(RProjPref::StdExtChgCnt), QString::asprintf("%ld", long(store->NextStdExtChgCnt())));
}
