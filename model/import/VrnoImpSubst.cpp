// Text substitutions: stream form and the sorted list.
#include "model/import/VrnoImpSubst.h"

#include "foundation/Kwd.h"
#include "foundation/Strm.h"
#include "foundation/StrmProps.h"

namespace {

// Maps the two stream properties to the members through a keyword table and keeps substitution
// lists ordered by text. Lookup by ID is a linear scan, because the order follows the text.
enum : int { KwSubstID, KwText };

const RKwdEntry kSubstProps[] = {{KwSubstID, "SubstID"}, {KwText, "Text"}, {0, nullptr}};

}  // namespace

bool CVrnoImpSubst::Read(CRStrmIn& in)
{
    return ReadPropsOf(in, kSubstProps, [&](int id) {
        switch (id) {
        case KwSubstID: ID = in.GetStr(); break;
        case KwText: Text = in.GetStr(); break;
        }
    });
}

void CVrnoImpSubst::Write(CRStrmOut& out) const
{
    out.WriteStr(QStringLiteral("SubstID"), ID);
    out.WriteStr(QStringLiteral("Text"), Text);
}

void InsertSubstSorted(CVrnoImpSubstArray& array, const CVrnoImpSubst& subst)
{
    auto at = array.end();
    // Needs an array that is already sorted. Going backwards and stopping at an equal text puts
    // the new entry behind it: "BASE PLAN" passes "Roof" and "Basement" and lands after "base
    // plan".
    while (at != array.begin() && std::prev(at)->Text.compare(subst.Text, Qt::CaseInsensitive) > 0)
        --at;
    array.insert(at, subst);
}

int FindSubstById(const CVrnoImpSubstArray& array, const QString& id)
{
    for (size_t i = 0; i < array.size(); ++i) {
        if (array[i].ID == id)
            return int(i);
    }
    return -1;
}
