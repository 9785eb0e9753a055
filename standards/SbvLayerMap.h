// The layer map of one streaming run: the standard layers by description or by ID, so that
// streams carry a layer's description and the reader finds (or makes) its own ID for it.
#pragma once

#include "model/records/StrmLayerMap.h"

#include <QHash>
#include <QString>

class CRStrmOut;
class CRTrace;

class CSbvLayerMap : public RStrmLayerMap {
public:
    // Fills the map from the standard layers, keyed by description or by ID; the first use
    // fills it in the direction that use needs.
    void Load(bool byDesc);
    // The layer of the description; a description the standards do not know is added to them
    // once (a layer that cannot be stored keeps an empty ID). False for an empty description.
    bool GetIdByDesc(const QString& desc, QString& id);
    // As GetIdByDesc, but never adds.
    bool FindIdByDesc(const QString& desc, QString* id = nullptr) override;
    // The trace takes the ID of the layer with that description; nothing for an empty one.
    void SetTraceLayer(const QString& desc, CRTrace& trace) override;
    // The description of the layer under the name; nothing for an unknown or empty ID.
    void WriteLayer(const QString& id, CRStrmOut& out, const QString& name) override;
    void WriteTraceLayer(const CRTrace* trace, CRStrmOut& out, const QString& name) override;

private:
    // Filled in the direction the call needs (a run that both reads and writes refills).
    void Ensure(bool byDesc);

    bool m_filled = false;
    bool m_byDesc = false;
    QHash<QString, QString> m_map;
};
