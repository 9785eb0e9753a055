// Lookups of the layer map and the layer properties it writes.
#include "standards/SbvLayerMap.h"

#include "foundation/Strm.h"
#include "model/records/Trace.h"

void CSbvLayerMap::AddLayer(const QString& id, const QString& desc) { m_layers.push_back({id, desc}); }

bool CSbvLayerMap::FindLayerID(const QString& desc, QString& id) const
{
    for (const RLayer& layer : m_layers) {
        if (layer.desc == desc) {
            id = layer.id;
            return true;
        }
    }
    return false;
}

bool CSbvLayerMap::FindLayerDesc(const QString& id, QString& desc) const
{
    if (id.isEmpty())
        return false;
    for (const RLayer& layer : m_layers) {
        if (layer.id == id) {
            desc = layer.desc;
            return true;
        }
    }
    return false;
}

void CSbvLayerMap::SetTraceLayer(const QString& desc, CRTrace& trace) const
{
    QString id;
    if (FindLayerID(desc, id))
        trace.LayerID = id;
}

void CSbvLayerMap::WriteLayer(const QString& id, CRStrmOut& out, const QString& name) const
{
    QString desc;
    if (FindLayerDesc(id, desc))
        out.WriteStr(name, desc);
}

void CSbvLayerMap::WriteTraceLayer(const CRTrace* trace, CRStrmOut& out, const QString& name) const
{
    if (trace)
        WriteLayer(trace->LayerID, out, name);
}
