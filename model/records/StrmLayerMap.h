// The standard layers as a transfer stream carries them: by description, so that the reader
// finds (or makes) its own layer for each. The standards' layer map implements it for one
// streaming run.
#pragma once

#include <QString>

class CRStrmOut;
class CRTrace;

class RStrmLayerMap {
public:
    virtual ~RStrmLayerMap();

    // As GetIdByDesc of the standards' map, but never adds.
    virtual bool FindIdByDesc(const QString& desc, QString* id = nullptr) = 0;
    // The trace takes the ID of the layer with that description (added to the standards once
    // when they lack it); nothing for an empty one.
    virtual void SetTraceLayer(const QString& desc, CRTrace& trace) = 0;
    // The description of the layer under the name; nothing for an unknown or empty ID.
    virtual void WriteLayer(const QString& id, CRStrmOut& out, const QString& name) = 0;
    virtual void WriteTraceLayer(const CRTrace* trace, CRStrmOut& out, const QString& name) = 0;
};
