// The layer map of a project import or export: the standard layers by ID and description, so
// that streams carry a layer's description and the reader finds its own ID for it.
#pragma once

#include <QString>

#include <vector>

class CRStrmOut;
class CRTrace;

class CSbvLayerMap {
public:
    void AddLayer(const QString& id, const QString& desc);
    // False when no layer has that description (compared exactly).
    bool FindLayerID(const QString& desc, QString& id) const;
    bool FindLayerDesc(const QString& id, QString& desc) const;
    // The ID of the layer with that description becomes the trace's layer; nothing when none.
    void SetTraceLayer(const QString& desc, CRTrace& trace) const;
    // The description of the layer under the name; nothing for an unknown or empty ID.
    void WriteLayer(const QString& id, CRStrmOut& out, const QString& name) const;
    void WriteTraceLayer(const CRTrace* trace, CRStrmOut& out, const QString& name) const;

private:
    struct RLayer {
        QString id;
        QString desc;
    };
    std::vector<RLayer> m_layers;
};
