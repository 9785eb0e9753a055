// The in-memory stores of the model's tests.
#include "model/tests/MemStores.h"

#include "model/records/BrkdnMgr.h"
#include "model/records/PtSymLib.h"

// Stands in for the model's databases with plain vectors and a map, searched from front to back.
// Listings hand out copies, so a change made to a listed object reaches the store only through an
// add or update call. Breakdown updates ask for the row an earlier find returned, but check only
// that there is one; settings instead compare a version made from the stored value. ModelMemTest
// hands the stores to the libraries before each test and withdraws them after the libraries are
// freed. The cast here requires that the other record is an RMemRow too.
void RMemRow::Assign(const CRDataRec& other) { Id = static_cast<const RMemRow&>(other).Id; }

// Fails only while the store is not open, and then leaves id as it was. The counter is shared with
// AddBrkdnDflt, so categories and defaults never draw the same number from it.
bool RMemStdsStore::NewStdId(QString& id)
{
    if (!Opened)
        return false;
    id = QString::number(++LastId);
    return true;
}

// The pointer goes into the vector and is good only until Cats is next added to or erased from.
CSbvBrkdnCat* RMemStdsStore::FindCat(const QString& id)
{
    for (CSbvBrkdnCat& cat : Cats) {
        if (cat.ID == id)
            return &cat;
    }
    return nullptr;
}

// Replaces what the array held, unlike the listings of defaults below, which append.
void RMemStdsStore::ListBrkdnCats(CSbvBrkdnCatPtrArray& cats)
{
    cats.clear();
    for (const CSbvBrkdnCat& cat : Cats)
        cats.push_back(std::make_unique<CSbvBrkdnCat>(cat));
}

std::unique_ptr<CRDataRec> RMemStdsStore::FindBrkdnCat(const QString& id, BOOL)
{
    return FindCat(id) ? std::make_unique<RMemRow>(id) : nullptr;
}

bool RMemStdsStore::AddBrkdnCat(const CSbvBrkdnCat& cat, QString& message)
{
    if (!Refuse.isEmpty()) {
        message = Refuse;
        return false;
    }
    // The category is stored under the ID it came with, so the caller must draw one from NewStdId
    // beforehand.
    Cats.push_back(cat);
    return true;
}

bool RMemStdsStore::UpdateBrkdnCat(const CSbvBrkdnCat& cat, const CRDataRec* earlier, QString& message)
{
    CSbvBrkdnCat* own = FindCat(cat.ID);
    // A missing earlier row counts as a category that is gone, and Refuse's text takes precedence
    // over "gone".
    if (!Refuse.isEmpty() || !own || !earlier) {
        message = Refuse.isEmpty() ? QStringLiteral("gone") : Refuse;
        return false;
    }
    *own = cat;
    return true;
}

// An unknown ID erases nothing and still succeeds. The category's defaults stay; they need their
// own call to DeleteBrkdnDflts.
bool RMemStdsStore::DeleteBrkdnCat(const QString& id, QString& message)
{
    if (!Refuse.isEmpty()) {
        message = Refuse;
        return false;
    }
    std::erase_if(Cats, [&](const CSbvBrkdnCat& cat) { return cat.ID == id; });
    return true;
}

int RMemStdsStore::DeleteBrkdnDflts(const QString& catId)
{
    if (!Refuse.isEmpty())
        return DataNoServer;
    std::erase_if(Dflts, [&](const CSbvBrkdnDflt& dflt) { return dflt.CatID == catId; });
    return DataOk;
}

bool RMemStdsStore::AddBrkdnDflt(CSbvBrkdnDflt& dflt, QString& message)
{
    if (!Refuse.isEmpty()) {
        message = Refuse;
        return false;
    }
    // The ID is set on the caller's object before the copy is stored, so the caller can later
    // change the default by it.
    dflt.DfltID = QString::number(++LastId);
    Dflts.push_back(dflt);
    return true;
}

// Only category and value decide; the project ID of the default asked for is not compared.
bool RMemStdsStore::FindBrkdnDfltByKey(const CSbvBrkdnDflt& dflt, bool caseSensitive, QString* dfltId)
{
    for (const CSbvBrkdnDflt& row : Dflts) {
        if (row.CatID == dflt.CatID &&
            row.Value.compare(dflt.Value, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) {
            if (dfltId)
                *dfltId = row.DfltID;
            return true;
        }
    }
    return false;
}

void RMemStdsStore::ListBrkdnDflts(const QString& catId, CSbvBrkdnDfltPtrArray& dflts)
{
    // An empty prefix matches every key, and 0 sets no limit, so this lists the whole category.
    ListBrkdnDfltsByPrefix(catId, QString(), false, dflts, 0);
}

void RMemStdsStore::ListBrkdnDfltsByPrefix(const QString& catId, const QString& prefix, bool,
                                           CSbvBrkdnDfltPtrArray& dflts, int max)
{
    int n = 0;
    for (const CSbvBrkdnDflt& row : Dflts) {
        // The prefix is upper-cased to match the form of the key: "no" becomes "NO". The limit
        // counts only rows appended by this call, not those already in the array.
        if (row.CatID == catId && row.GetDfltKey().startsWith(prefix.toUpper()) && (max <= 0 || n < max)) {
            dflts.push_back(std::make_unique<CSbvBrkdnDflt>(row));
            ++n;
        }
    }
}

std::unique_ptr<CRDataRec> RMemStdsStore::FindBrkdnDflt(const CSbvBrkdnDflt& dflt, BOOL)
{
    for (const CSbvBrkdnDflt& row : Dflts) {
        // The value is left out of the match, so a default is still found after it has been
        // renamed.
        if (row.CatID == dflt.CatID && row.DfltID == dflt.DfltID)
            return std::make_unique<RMemRow>(row.DfltID);
    }
    return nullptr;
}

bool RMemStdsStore::UpdateBrkdnDflt(const CSbvBrkdnDflt& dflt, const CRDataRec* earlier, QString& message)
{
    for (CSbvBrkdnDflt& row : Dflts) {
        // Without an earlier row nothing can match, and the call ends in "gone". On a match only
        // the value and tool tip are copied; the IDs stay.
        if (earlier && row.CatID == dflt.CatID && row.DfltID == dflt.DfltID) {
            row.Value = dflt.Value;
            row.ToolTip = dflt.ToolTip;
            return true;
        }
    }
    message = QStringLiteral("gone");
    return false;
}

void RMemStdsStore::ListPtSymbols(CSbvPtSymbolPtrArray& symbols)
{
    symbols.clear();
    for (const CSbvPtSymbol& symbol : Symbols)
        symbols.push_back(std::make_unique<CSbvPtSymbol>(symbol));
}

bool RMemStdsStore::AddPtSymbol(const CSbvPtSymbol& symbol, QString& message)
{
    if (!Refuse.isEmpty()) {
        message = Refuse;
        return false;
    }
    Symbols.push_back(symbol);
    return true;
}

bool RMemStdsStore::UpdatePtSymbol(const CSbvPtSymbol& symbol, const CRDataRec*, QString& message)
{
    for (CSbvPtSymbol& own : Symbols) {
        // While Refuse is set no symbol matches, so the loop falls through to the message below,
        // which then gives Refuse's text.
        if (own.ID == symbol.ID && Refuse.isEmpty()) {
            own.CopyFrom(symbol);
            return true;
        }
    }
    message = Refuse.isEmpty() ? QStringLiteral("gone") : Refuse;
    return false;
}

bool RMemStdsStore::DeletePtSymbol(const QString& id, QString& message)
{
    if (!Refuse.isEmpty()) {
        message = Refuse;
        return false;
    }
    std::erase_if(Symbols, [&](const CSbvPtSymbol& symbol) { return symbol.ID == id; });
    return true;
}

// For project 4 a shared setting is kept under "4||<key>" and a user's own under "4|user|<key>",
// so the two never overwrite each other.
QString RMemProjPrefs::Key(const QString& projId, const QString& key, bool perUser)
{
    return projId + QLatin1Char('|') + (perUser ? QStringLiteral("user") : QString()) + QLatin1Char('|') + key;
}

int RMemProjPrefs::GetProjPref(const QString& projId, const QString& key, QString& value, bool perUser)
{
    const auto it = Prefs.constFind(Key(projId, key, perUser));
    // A miss leaves value untouched, so a default the caller put there survives.
    if (it == Prefs.constEnd())
        return 0;
    value = it.value();
    return 1;
}

void RMemProjPrefs::SetProjPref(const QString& projId, const QString& key, const QString& value, bool perUser)
{
    Prefs.insert(Key(projId, key, perUser), value);
}

int RMemProjPrefs::DeleteProjPref(const QString& projId, const QString& key, bool perUser)
{
    return Prefs.remove(Key(projId, key, perUser)) > 0 ? 1 : 0;
}

namespace {

// The leading "=" tells a stored empty text, whose version is "=", from a setting that does not
// exist, whose version is empty.
QByteArray MemVersion(const QMap<QString, QString>& prefs, const QString& key)
{
    const auto it = prefs.constFind(key);
    return it == prefs.constEnd() ? QByteArray() : "=" + it.value().toUtf8();
}

}  // namespace

int RMemProjPrefs::GetProjPrefVersion(const QString& projId, const QString& key, QString& value, bool perUser,
                                      QByteArray& version)
{
    // Set even when the setting is missing; the empty version then lets a later write succeed only
    // if nobody has created the setting meanwhile.
    version = MemVersion(Prefs, Key(projId, key, perUser));
    return GetProjPref(projId, key, value, perUser);
}

int RMemProjPrefs::SetProjPrefIfVersion(const QString& projId, const QString& key, const QString& value,
                                        bool perUser, QByteArray& version, QString& error)
{
    const QString k = Key(projId, key, perUser);
    // Read at "3", the version is "=3"; if another user has stored "1,3" since, it is now "=1,3"
    // and nothing is written. The caller's version stays old, so it must read again before
    // retrying.
    if (MemVersion(Prefs, k) != version) {
        error = QStringLiteral("Project has been changed by another user");
        return 0;
    }
    Prefs.insert(k, value);
    // Gives the caller the version of its own write, so that it can write again without reading
    // first.
    version = MemVersion(Prefs, k);
    return 1;
}

void ModelMemTest::SetUp()
{
    CSbvBrkdnMgr::SetStdsStore(&m_stds);
    CSbvPtSymLib::SetStore(&m_stds);
    SetProjPrefStore(&m_prefs);
}

void ModelMemTest::TearDown()
{
    // The libraries go first, while their stores are still set, so anything they do on being freed
    // can still reach them; only then are the pointers to the fixture's members cleared.
    FreePtSymLib();
    DestroyBrkdnMgr();
    CSbvBrkdnMgr::SetStdsStore(nullptr);
    CSbvPtSymLib::SetStore(nullptr);
    SetProjPrefStore(nullptr);
}
