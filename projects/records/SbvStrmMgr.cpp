// Identifier, GUID and layer mapping of the stream manager.
#include "projects/records/SbvStrmMgr.h"

#include "foundation/GuidText.h"
#include "standards/SbvLayerMap.h"

// Translates the identifiers and GUIDs a stream carries: SetIdMapping records pairs for two kinds,
// and MapID looks them up and passes the other kinds through.
CSbvStrmMgr::CSbvStrmMgr() = default;

CSbvStrmMgr::~CSbvStrmMgr() = default;

QString CSbvStrmMgr::MapGuid(const QString& guid) const
{
    if (guid.isEmpty())
        return {};
    // No pair is remembered, so with new GUIDs on, the same GUID mapped twice gives two different
    // results.
    return m_newGuids ? NewGuidText() : guid;
}

QString CSbvStrmMgr::MapID(int kind, const QString& id)
{
    if (kind == IdExtStd)
        return m_extMap.value(id);
    if (kind == IdPtSymbol)
        return m_symMap.value(id);
    return id;
}

void CSbvStrmMgr::SetIdMapping(int kind, const QString& from, const QString& to)
{
    // Pairs of other kinds are not kept; a repeated source ID takes the newer target.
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

bool CSbvStrmMgr::MapBrkdnCat(const QString&, QString&) { return false; }
