// Breakdown categories and their defaults in and out of standards transfer files.
#include "model/records/BrkdnCatXfer.h"

#include "foundation/Strm.h"
#include "foundation/ValueList.h"
#include "model/records/BrkdnMgr.h"
#include "model/records/BrkdnStore.h"

#include <algorithm>

namespace {

// Carries one category and its defaults between the breakdown manager and a transfer file. Export
// runs FromMgr, then Write; import runs Read, then Apply on the same object. Read compares the
// file with the standards and leaves its findings in Exists, Changed and each default's DfltID,
// which Apply uses to choose between adding, updating and doing nothing. The ID map gathers old
// and new category IDs across an import.
enum : int { XferCat, XferDflt };
// Write indexes this table by the enum values, so the entries must stay in that order.
const RKwdEntry kXferKwds[] = {{XferCat, "Cat"}, {XferDflt, "Dflt"}, {0, nullptr}};

bool SameValue(const QString& a, const QString& b, bool caseSpec)
{
    return a.compare(b, caseSpec ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

}  // namespace

CSbvBrkdnCatXfer::CSbvBrkdnCatXfer() = default;
CSbvBrkdnCatXfer::~CSbvBrkdnCatXfer() = default;

// A bad position changes nothing. Without a standards store the category is still copied, with no
// defaults.
bool CSbvBrkdnCatXfer::FromMgr(int position)
{
    const CSbvBrkdnCatPtrArray& cats = CSbvBrkdnMgr::Get().Cats();
    if (position < 0 || position >= int(cats.size()))
        return false;
    Cat = std::make_unique<CSbvBrkdnCat>(*cats[size_t(position)]);
    Dflts.clear();
    if (RBrkdnStore* store = CSbvBrkdnMgr::GetStdsStore())
        store->ListBrkdnDflts(Cat->ID, Dflts);
    return true;
}

// The category goes first because Read needs it to match the defaults that follow.
void CSbvBrkdnCatXfer::Write(CRStrmOut& out) const
{
    if (Cat) {
        out.BeginObject(QString::fromUtf8(kXferKwds[XferCat].name));
        Cat->Write(out, false);
        out.EndObject();
    }
    for (const auto& dflt : Dflts) {
        QString entry;
        AppendCommaStr(entry, dflt->Value);
        AppendCommaStr(entry, dflt->ToolTip);
        out.WriteText(QString::fromUtf8(kXferKwds[XferDflt].name), entry);
    }
}

void CSbvBrkdnCatXfer::Read(CRStrmIn& in, RBrkdnCatIdMap& idMap)
{
    Changed = false;
    Exists = false;
    Dflts.clear();
    CSbvBrkdnDfltPtrArray stored;
    while (in.Next()) {
        switch (in.MatchProp(kXferKwds)) {
        case XferCat: {
            Cat = std::make_unique<CSbvBrkdnCat>();
            if (in.IsObject())
                Cat->Read(in);
            // The file's ID means nothing in these standards; it is kept only as a key for the
            // map.
            OldID = Cat->ID;
            Cat->ID.clear();
            // An empty GUID identifies nothing, so such a category counts as new.
            const CSbvBrkdnCat* own = Cat->Guid.isEmpty() ? nullptr : CSbvBrkdnMgr::Get().FindCatByGuid(Cat->Guid);
            if (own) {
                Exists = true;
                Cat->ID = own->ID;
                idMap.insert(OldID, own->ID);
                // The project-only fields are the manager's, not the file's.
                CSbvBrkdnCat compared(*Cat);
                compared.ProjLock = own->ProjLock;
                compared.ProjUsed = own->ProjUsed;
                Changed = !(compared == *own);
                if (RBrkdnStore* store = CSbvBrkdnMgr::GetStdsStore())
                    store->ListBrkdnDflts(own->ID, stored);
            }
            break;
        }
        case XferDflt: {
            const QString text = in.GetStr();
            qsizetype pos = 0;
            const QString value = ReadCommaStr(text, pos);
            auto dflt = std::make_unique<CSbvBrkdnDflt>(Cat ? Cat->ID : QString(), value, QString());
            dflt->ToolTip = ReadCommaStr(text, pos);
            if (Exists) {
                const bool caseSpec = Cat->CaseSpec != 0;
                // With CaseSpec 0, "phase 1" in the file matches a stored "Phase 1".
                const auto found = std::find_if(stored.begin(), stored.end(), [&](const auto& s) {
                    return SameValue(s->Value, dflt->Value, caseSpec);
                });
                if (found != stored.end()) {
                    // Same value and same tip: leaving the case here drops the default.
                    if ((*found)->ToolTip == dflt->ToolTip)
                        break;
                    // A filled DfltID makes Apply update instead of add, and the stored spelling
                    // is kept.
                    dflt->DfltID = (*found)->DfltID;
                    dflt->Value = (*found)->Value;
                }
                // A new or altered default alone must get Apply past its early return.
                Changed = true;
            }
            Dflts.push_back(std::move(dflt));
            break;
        }
        default:
            if (in.IsObject())
                in.LeaveLevels(-1);
            break;
        }
    }
}

bool CSbvBrkdnCatXfer::Apply(RBrkdnCatIdMap& idMap)
{
    if (!Cat || (Exists && !Changed))
        return true;
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    const CSbvBrkdnCat* stored = nullptr;
    if (Exists) {
        stored = mgr.UpdateCat(*Cat, nullptr);
    } else {
        Cat->ID.clear();
        stored = mgr.AddCat(*Cat);
    }
    if (!stored)
        return false;
    // A new category has its ID only now; the map and the defaults below depend on it.
    Cat->ID = stored->ID;
    if (!OldID.isEmpty())
        idMap.insert(OldID, stored->ID);
    RBrkdnStore* store = CSbvBrkdnMgr::GetStdsStore();
    if (!store)
        return true;
    for (const auto& dflt : Dflts) {
        // Defaults read with a new category still have an empty CatID.
        dflt->CatID = stored->ID;
        QString ignored;
        if (dflt->DfltID.isEmpty())
            store->AddBrkdnDflt(*dflt, ignored);
        else
            store->UpdateBrkdnDflt(*dflt, nullptr, ignored);
    }
    return true;
}
