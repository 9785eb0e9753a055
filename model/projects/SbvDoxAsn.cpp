// Measurement assignments and the measurement cache.
#include "model/projects/SbvDoxAsn.h"

#include "foundation/Kwd.h"
#include "foundation/Strm.h"
#include "foundation/StrmProps.h"
#include "foundation/Units.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/projects/ItemStore.h"

// Writes and reads one assignment as stream properties, and loads an item's measurements from the
// store at the first request, handing out the kept list afterwards. DoxelID takes no part in the
// stream form, so reading leaves it as it was.
void CSbvDoxAsn::WriteProps(CRStrmOut& out) const
{
    out.WriteStr(QStringLiteral("NodeID"), NodeID);
    if (const RUomInfo* u = GetUomInfo(UomDisplay))
        out.WriteStr(QStringLiteral("UomDsp"), QString::fromLatin1(u->name));
    if (!View.isEmpty())
        out.WriteStr(QStringLiteral("View"), View);
}

void CSbvDoxAsn::ReadProps(CRStrmIn& in)
{
    static const RKwdEntry props[] = {{0, "NodeID"}, {1, "UomDsp"}, {2, "View"}, {0, nullptr}};
    ReadPropsOf(in, props, [&](int id) {
        switch (id) {
        case 0: NodeID = in.GetStr(); break;
        case 1: UomDisplay = FindUomByName(in.GetStr()); break;
        case 2: View = in.GetStr(); break;
        }
    });
}

CSbvDoxCacheMapX::CSbvDoxCacheMapX(RItemStore& store) : m_store(store) {}

// Defined here because deleting the kept measurements needs the complete CSbvDoxTko.
CSbvDoxCacheMapX::~CSbvDoxCacheMapX() = default;

const std::vector<std::unique_ptr<CSbvDoxTko>>& CSbvDoxCacheMapX::GetItemTkos(const QString& itemId)
{
    auto it = m_items.find(itemId);
    if (it == m_items.end()) {
        std::vector<std::unique_ptr<CSbvDoxTko>> tkos;
        if (m_store.IsOpen())
            m_store.ListItemTkos(itemId, tkos);
        // An empty list is kept as well, also when the store is closed, so the item is not looked
        // up again. References handed out earlier stay valid, since std::map does not move its
        // entries.
        it = m_items.emplace(itemId, std::move(tkos)).first;
    }
    return it->second;
}
