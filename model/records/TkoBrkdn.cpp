// Breakdown values of measurements.
#include "model/records/TkoBrkdn.h"

#include "foundation/PtrArray.h"
#include "foundation/Strm.h"
#include "model/records/BrkdnMgr.h"

#include <algorithm>

namespace {

// Streams one breakdown value of a measurement and edits lists of such values. Read and Write
// share the keyword table. SetTkoBrkdn looks up the category number before it changes, adds or
// removes an entry, which keeps a category from being added twice, whereas CopyTkoBrkdns appends
// without such a check.
enum : int { KwdCatID, KwdCodeID, KwdCode };
const RKwdEntry kKwds[] = {{KwdCatID, "CatID"}, {KwdCodeID, "CodeID"}, {KwdCode, "Code"}, {0, nullptr}};

QString Key(int id) { return QString::fromLatin1(FindKwdById(kKwds, id)->name); }

}  // namespace

void CSbvTkoBrkdn::Read(CRStrmIn& in)
{
    while (in.Next()) {
        switch (in.MatchProp(kKwds)) {
        case KwdCatID: CatID = in.GetInt(); break;
        case KwdCodeID: CodeID = in.GetInt(); break;
        case KwdCode: {
            QString code = in.GetStr();
            // Blanks inside the code stay: "03 10 " becomes "03 10".
            while (code.endsWith(QLatin1Char(' ')))
                code.chop(1);
            Code = code;
            break;
        }
        default:
            if (in.IsObject())
                in.LeaveLevels(-1);
            break;
        }
    }
}

void CSbvTkoBrkdn::Write(CRStrmOut& out) const
{
    out.WriteInt(Key(KwdCatID), CatID);
    out.WriteInt(Key(KwdCodeID), CodeID);
    out.WriteStr(Key(KwdCode), Code);
}

// The manager looks categories up by their ID text, so the number is formatted first.
bool CSbvTkoBrkdn::HasCat() const { return CSbvBrkdnMgr::Get().LookupCat(FormatCatID()) != nullptr; }

void CopyTkoBrkdns(CSbvTkoBrkdnArray& to, const CSbvTkoBrkdnArray& from)
{
    for (const auto& value : from)
        to.push_back(std::make_unique<CSbvTkoBrkdn>(*value));
}

void ClearTkoBrkdns(CSbvTkoBrkdnArray& list) { DeletePtrArrayObjs(list); }

void SetTkoBrkdn(CSbvTkoBrkdnArray& list, int catId, int codeId, const QString& code)
{
    const auto it = std::find_if(list.begin(), list.end(), [catId](const auto& v) { return v->CatID == catId; });
    if (it == list.end()) {
        // Clearing a category that has no value changes nothing.
        if (!code.isEmpty())
            list.push_back(std::make_unique<CSbvTkoBrkdn>(catId, codeId, code));
        return;
    }
    // An empty code is not kept as a value; the category's entry goes instead.
    if (code.isEmpty()) {
        list.erase(it);
        return;
    }
    (*it)->CodeID = codeId;
    (*it)->Code = code;
}
