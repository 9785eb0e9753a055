// The standard layer record and its stream form.
#include "foundation/Layer.h"

#include "foundation/Kwd.h"
#include "foundation/Strm.h"
#include "foundation/StrmProps.h"

namespace {

// Reads, writes and looks up layer records. Only the three texts go through the stream; the
// visibility fields and the flag are left as they are.
const RKwdEntry kLayerProps[] = {{0, "ID"}, {1, "Desc"}, {2, "Folder"}, {0, nullptr}};

}  // namespace

bool CRLayer::Read(CRStrmIn& in)
{
    // Every id other than 0 and 1 lands in Folder, so a new table entry needs its own branch here.
    return ReadPropsOf(in, kLayerProps, [&](int id) { (id == 0 ? ID : id == 1 ? Desc : Folder) = in.GetStr(); });
}

void CRLayer::Write(CRStrmOut& out) const
{
    out.WriteStr(QStringLiteral("ID"), ID);
    out.WriteStr(QStringLiteral("Desc"), Desc);
    out.WriteStr(QStringLiteral("Folder"), Folder);
}

CRLayer* FindLayerById(const CRLayerArray& array, const QString& id, int* index)
{
    for (size_t i = 0; i < array.size(); ++i) {
        if (array[i]->ID == id) {
            if (index)
                *index = int(i);
            return array[i].get();
        }
    }
    // On a miss the index keeps its old value.
    return nullptr;
}
