// The registry of the variables' project defaults: one entry per variable name, its value the
// open project's, kept as the project setting "ExtProjDflt/<template ID>.<variable name>".
#include "model/extensions/SbvExtMgr.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ValueList.h"
#include "model/extensions/ExtStdStore.h"

#include <algorithm>

namespace {

// Built from an entry's owner as well as its name, so load and save must take both from the same
// registry entry to reach the same setting.
QString ProjDfltKey(const QString& stdId, const QString& name)
{
    return FormatPrefName(RProjPref::ExtProjDflt_X_X, stdId, name);
}

}  // namespace

// Builds the registry once; the methods here that need it complete call this first. Values are not
// read from the project at this point, LoadProjDflts does that.
void CSbvExtMgr::EnsureProjDflts()
{
    if (m_projDfltsLoaded)
        return;
    // Set before the work starts, so a nested call returns at once instead of starting over.
    m_projDfltsLoaded = 1;
    // Has to run before the map is built, because it sets the ProjDflt flags that BuildProjDfltMap
    // collects.
    ConvertOldProjDflts();
    BuildProjDfltMap();
}

// Turns the application-wide list of name and template ID pairs into ProjDflt flags on the
// templates' own variables.
void CSbvExtMgr::ConvertOldProjDflts()
{
    CSbvPrefs* prefs = GetAppPrefs();
    QString list;
    if (!prefs || !prefs->ReadStr(RPref::ExtProjDflts, list) || list.isEmpty())
        return;
    qsizetype pos = 0;
    while (pos < list.size()) {
        // Both halves of a pair are read before either is tested, so a pair with an empty half is
        // skipped without shifting the ones after it.
        const QString name = ReadListStr(list, pos);
        const QString id = ReadListStr(list, pos);
        if (!name.isEmpty() && !id.isEmpty())
            SetVarProjDflt(id, name, true);
    }
    prefs->WriteStr(RPref::ExtProjDfltsOld, list);
    // Emptying the list ends the conversion: the next run finds it empty and returns early. The
    // pairs stay readable under the other setting.
    prefs->WriteStr(RPref::ExtProjDflts, QString());
}

// When several templates flag the same variable name, the one latest in m_stds becomes the owner,
// since each assignment replaces the entry before it.
void CSbvExtMgr::BuildProjDfltMap()
{
    m_projDflts.clear();
    for (const auto& std : m_stds) {
        const auto* fmla = dynamic_cast<const CSbvExtStdFmla*>(std.get());
        if (!fmla)
            continue;
        for (const auto& item : fmla->Items) {
            // A name from outside that is no valid name could make two settings' keys meet.
            QString message;
            if (item->ProjDflt && ValidateVarName(item->Name, message))
                m_projDflts[item->Name] = std::make_unique<CSbvExtProjDflt>(item->Name, fmla);
        }
    }
}

// An empty projId keeps the current project and just reads its values again.
void CSbvExtMgr::LoadProjDflts(const QString& projId)
{
    EnsureProjDflts();
    if (!projId.isEmpty())
        m_projId = projId;
    const auto& read = GetExtHooks().projPref;
    for (auto& [name, entry] : m_projDflts) {
        QString value;
        // A missing project, hook or setting leaves the entry empty, so no value of a previously
        // open project survives the switch.
        if (m_projId.isEmpty() || !read || !read(m_projId, ProjDfltKey(entry->StdExtID, entry->VarName), value))
            value.clear();
        entry->Value = value;
    }
}

void CSbvExtMgr::ReloadProjDflts()
{
    if (!m_projId.isEmpty())
        LoadProjDflts(m_projId);
}

// A given projId also becomes the manager's current project, which later reloads then use. Entries
// without a value are written too, as empty text, which overwrites an older stored value.
void CSbvExtMgr::SaveProjDflts(const QString& projId)
{
    if (!projId.isEmpty())
        m_projId = projId;
    const auto& write = GetExtHooks().setProjPref;
    if (m_projId.isEmpty() || !write)
        return;
    for (const auto& [name, entry] : m_projDflts)
        write(m_projId, ProjDfltKey(entry->StdExtID, entry->VarName), entry->Value);
}

CSbvExtProjDflt* CSbvExtMgr::FindProjDflt(const QString& name) const
{
    const auto found = m_projDflts.find(name);
    return found == m_projDflts.end() ? nullptr : found->second.get();
}

// True means that the name is registered, not that the project has a value: the text can come back
// empty.
bool CSbvExtMgr::GetProjDfltText(const QString& name, QString& text)
{
    EnsureProjDflts();
    const CSbvExtProjDflt* entry = FindProjDflt(name);
    if (!entry)
        return false;
    text = entry->Value;
    return true;
}

// Returns true as soon as the name is registered, even under another template. The conflict flag
// tells whether the owner's variable differs from this one in the loose comparison; the owner
// outputs stay untouched when the owner is not found.
bool CSbvExtMgr::CheckProjDflt(const CSbvExtStdItem& item, int* conflict, QString* ownerDesc, QString* ownerId)
{
    EnsureProjDflts();
    if (conflict)
        *conflict = 0;
    const CSbvExtProjDflt* entry = FindProjDflt(item.Name);
    if (!entry)
        return false;
    const auto* owner = dynamic_cast<const CSbvExtStdFmla*>(FindStd(entry->StdExtID));
    if (owner) {
        const CSbvExtStdItem* own = owner->FindItem(item.Name);
        if (conflict && own && !own->IsSame(item, true))
            *conflict = 1;
        if (ownerDesc)
            *ownerDesc = owner->Desc;
        if (ownerId)
            *ownerId = owner->ID;
    }
    return true;
}

// A variable that merely shares its name with a differing one gets no default, so it never picks
// up a value meant for another definition.
bool CSbvExtMgr::GetItemProjDflt(const CSbvExtStdItem& item, QString& text)
{
    int conflict = 0;
    if (!CheckProjDflt(item, &conflict) || conflict)
        return false;
    return GetProjDfltText(item.Name, text);
}

// Three outcomes: an unregistered name is unchecked and free to claim; one owned by the edited
// template without conflict is checked and can be released; otherwise the box is locked and the
// owner shown. If template A owns "Waste" and B is edited with a matching "Waste", the result is
// Checked 1, Enabled 0, ShowOwner 1. Formulas are locked in the first two cases as well.
RExtProjDfltState CSbvExtMgr::GetProjDfltState(const CSbvExtStdItem& item, const QString& editedId)
{
    RExtProjDfltState state;
    const bool formula = item.Type == CSbvExtStdItem::Formula;
    int conflict = 0;
    QString ownerDesc, ownerId;
    if (!CheckProjDflt(item, &conflict, &ownerDesc, &ownerId)) {
        state.Enabled = formula ? 0 : 1;
        return state;
    }
    const CSbvExtProjDflt* entry = FindProjDflt(item.Name);
    if (!conflict && entry && entry->StdExtID == editedId) {
        state.Checked = 1;
        state.Enabled = formula ? 0 : 1;
        return state;
    }
    state.Checked = conflict ? 0 : 1;
    state.Enabled = 0;
    state.ShowOwner = 1;
    state.OwnerDesc = ownerDesc;
    return state;
}

// Brings flags and registry into line for one template. The first owner of a name keeps it, so a
// flag on a name owned elsewhere is cleared in the passed template.
void CSbvExtMgr::SyncProjDflts(CSbvExtStdFmla& std)
{
    EnsureProjDflts();
    for (auto& item : std.Items) {
        const auto found = m_projDflts.find(item->Name);
        const bool has = found != m_projDflts.end();
        if (item->ProjDflt && has) {
            if (found->second->StdExtID != std.ID)
                item->ProjDflt = 0;
        } else if (item->ProjDflt) {
            // The entry keeps a plain pointer, so the loaded template is preferred to the passed
            // one, which may be a shorter-lived edited copy.
            const auto* registered = dynamic_cast<const CSbvExtStdFmla*>(FindStd(std.ID));
            m_projDflts[item->Name] = std::make_unique<CSbvExtProjDflt>(item->Name, registered ? registered : &std);
        } else if (has && found->second->StdExtID == std.ID) {
            m_projDflts.erase(found);
        }
    }
}

// Entries of the same name owned by another template stay registered.
void CSbvExtMgr::RemoveProjDflts(const CSbvExtStd& std)
{
    const auto* fmla = dynamic_cast<const CSbvExtStdFmla*>(&std);
    if (!fmla)
        return;
    for (const auto& item : fmla->Items) {
        const auto found = m_projDflts.find(item->Name);
        if (item->ProjDflt && found != m_projDflts.end() && found->second->StdExtID == std.ID)
            m_projDflts.erase(found);
    }
}

// Changes the flag in memory first, because the store writes the template as it stands, and puts
// the old flag back if the write does not succeed. The registry is not touched here. The message
// is empty when no store was available or the template has read errors.
bool CSbvExtMgr::SetItemProjDflt(CSbvExtStdFmla& std, const QString& name, bool flag, QString* message)
{
    CSbvExtStdItem* item = std.FindItem(name);
    if (!item)
        return false;
    const int before = item->ProjDflt;
    item->ProjDflt = flag ? 1 : 0;
    RExtStdStore* store = GetExtStdStore();
    QString text;
    // A template read with errors is never written back; the flag stays as stored.
    const bool ok = store && !std.ReadErrors && store->UpdateStdExt(std, nullptr, text);
    if (!ok) {
        item->ProjDflt = before;
        if (message)
            *message = text;
    }
    return ok;
}

bool CSbvExtMgr::SetVarProjDflt(const QString& id, const QString& name, bool flag)
{
    auto* std = dynamic_cast<CSbvExtStdFmla*>(FindStd(id));
    return std && SetItemProjDflt(*std, name, flag);
}

// The pointers belong to the registry and dangle once their entries are erased or the map is
// rebuilt.
std::vector<CSbvExtProjDflt*> CSbvExtMgr::GetProjDfltList()
{
    EnsureProjDflts();
    std::vector<CSbvExtProjDflt*> list;
    for (const auto& [name, entry] : m_projDflts) {
        // The map orders names by UTF-16 units, which can differ from UTF-8 byte order for
        // characters beyond the basic plane, so each entry is inserted at its byte-order place.
        const auto at = std::upper_bound(list.begin(), list.end(), entry.get(), [](const CSbvExtProjDflt* a, const CSbvExtProjDflt* b) {
            return a->VarName.toUtf8() < b->VarName.toUtf8();
        });
        list.insert(at, entry.get());
    }
    return list;
}

// List columns.

void CSbvExtMgr::LoadListCols()
{
    m_listCols.clear();
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return;
    QString text;
    // The setting with name and total pairs takes precedence; the names-only setting is read just
    // when this one cannot be, and its columns start without a total.
    if (prefs->ReadStr(RPref::ExtListCol2, text)) {
        qsizetype pos = 0;
        while (pos < text.size()) {
            const QString name = ReadListStr(text, pos);
            const int tot = ReadListInt(text, pos);
            if (!name.isEmpty())
                m_listCols[name] = tot;
        }
    } else if (prefs->ReadStr(RPref::ExtListCol, text)) {
        qsizetype pos = 0;
        while (pos < text.size()) {
            const QString name = ReadListStr(text, pos);
            if (!name.isEmpty())
                m_listCols[name] = 0;
        }
    }
}

// The total comes back as 0 or 1 whatever number is stored, and is left unchanged for an unknown
// name.
bool CSbvExtMgr::LookupListCol(const QString& name, int* tot) const
{
    const auto found = m_listCols.find(name);
    if (found == m_listCols.end())
        return false;
    if (tot)
        *tot = found->second != 0 ? 1 : 0;
    return true;
}

void CSbvExtMgr::SetListCol(const QString& name, bool on, int tot)
{
    int current = 0;
    const bool is = LookupListCol(name, &current);
    // Skips the write when nothing would change: switching off an absent column, or switching on a
    // present one with the same total. A stored 1 and a passed 5 both count as 1.
    if (is == on && (!on || current == (tot != 0 ? 1 : 0)))
        return;
    if (on)
        m_listCols[name] = tot;
    else
        m_listCols.erase(name);
    SaveListCols();
}

// Writes name, then total, the order in which LoadListCols reads them back.
void CSbvExtMgr::SaveListCols() const
{
    QString text;
    for (const auto& [name, tot] : m_listCols) {
        AppendListStr(text, name);
        AppendListInt(text, tot);
    }
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteStr(RPref::ExtListCol2, text);
}

// The two outputs run in parallel: flags[i] belongs to names[i].
void CSbvExtMgr::GetListCols(QStringList& names, std::vector<int>& flags) const
{
    names.clear();
    flags.clear();
    // The map is ordered by QString; the list is in byte order.
    std::vector<std::pair<QByteArray, const std::pair<const QString, int>*>> sorted;
    // The pointers refer to the map's own entries, which stay in place because the map is not
    // changed during the call.
    for (const auto& entry : m_listCols)
        sorted.emplace_back(entry.first.toUtf8(), &entry);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, entry] : sorted) {
        names.append(entry->first);
        flags.push_back(entry->second != 0 ? 1 : 0);
    }
}
