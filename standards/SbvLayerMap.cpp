// The layer map filled from the standards, and the layer properties it writes.
#include "standards/SbvLayerMap.h"

#include "foundation/Layer.h"
#include "foundation/Strm.h"
#include "model/records/Trace.h"
#include "standards/SbvStdsDBMgr.h"

// Translates layer descriptions to IDs and back through one cached map that holds a single
// direction at a time. Each lookup calls Ensure first, which lists the standards again when the
// map is unfilled or holds the other direction, so alternating between descriptions and IDs costs
// a full reload at every switch.
void CSbvLayerMap::Load(bool byDesc)
{
    CRLayerArray layers;
    CSbvStdsDBMgr::Get().ListLayers(layers);
    m_map.clear();
    for (const auto& layer : layers) {
        if (byDesc)
            m_map.insert(layer->Desc, layer->ID);
        else
            m_map.insert(layer->ID, layer->Desc);
    }
    m_filled = true;
    m_byDesc = byDesc;
}

void CSbvLayerMap::Ensure(bool byDesc)
{
    if (!m_filled || m_byDesc != byDesc)
        Load(byDesc);
}

bool CSbvLayerMap::GetIdByDesc(const QString& desc, QString& id)
{
    if (desc.isEmpty())
        return false;
    Ensure(true);
    auto it = m_map.constFind(desc);
    if (it == m_map.constEnd()) {
        CRLayer layer;
        layer.Desc = desc;
        // A refused add (the standards lock, the server) still enters the description, so
        // the run asks only once.
        if (!CSbvStdsDBMgr::Get().AddLayer(layer))
            layer.ID.clear();
        it = m_map.insert(desc, layer.ID);
    }
    // After a refused add the ID is empty yet the result is still true, so SetTraceLayer then
    // empties the trace's LayerID.
    id = it.value();
    return true;
}

bool CSbvLayerMap::FindIdByDesc(const QString& desc, QString* id)
{
    // Unlike GetIdByDesc, an unknown description is not added to the standards.
    Ensure(true);
    const auto it = m_map.constFind(desc);
    if (it == m_map.constEnd())
        return false;
    if (id)
        *id = it.value();
    return true;
}

void CSbvLayerMap::SetTraceLayer(const QString& desc, CRTrace& trace)
{
    QString id;
    if (GetIdByDesc(desc, id))
        trace.LayerID = id;
}

void CSbvLayerMap::WriteLayer(const QString& id, CRStrmOut& out, const QString& name)
{
    if (id.isEmpty())
        return;
    Ensure(false);
    const auto it = m_map.constFind(id);
    // An ID missing from the map writes no property at all.
    if (it != m_map.constEnd())
        out.WriteStr(name, it.value());
}

void CSbvLayerMap::WriteTraceLayer(const CRTrace* trace, CRStrmOut& out, const QString& name)
{
    if (trace)
        WriteLayer(trace->LayerID, out, name);
}
