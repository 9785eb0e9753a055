// The assignment of a measurement to a worksheet item (one DoxelAsn row) and its stream form
// inside a measurement's object, and the cache of the measurements assigned to each item that
// one worksheet recomputation shares.
#pragma once

#include <QString>

#include <map>
#include <memory>
#include <vector>

class CRStrmIn;
class CRStrmOut;
class CSbvDoxTko;
class RItemStore;

class CSbvDoxAsn {
public:
    CSbvDoxAsn() = default;
    CSbvDoxAsn(const QString& nodeId, const QString& doxelId, const QString& view, int uom)
        : NodeID(nodeId), DoxelID(doxelId), UomDisplay(uom), View(view)
    {
    }

    // "NodeID", "UomDsp" (the displayed unit's name) and "View".
    void WriteProps(CRStrmOut& out) const;
    // Up to the end of the object.
    void ReadProps(CRStrmIn& in);

    friend bool operator==(const CSbvDoxAsn&, const CSbvDoxAsn&) = default;

    QString NodeID;
    QString DoxelID;
    int UomDisplay = -1;  // -1: none
    QString View;
};

using CSbvDoxAsnArray = std::vector<std::unique_ptr<CSbvDoxAsn>>;

// The takeoff measurements assigned to each item, read from the project database once per
// item and kept until the cache goes.
class CSbvDoxCacheMapX {
public:
    // Reads through the store (not owned).
    explicit CSbvDoxCacheMapX(RItemStore& store);
    virtual ~CSbvDoxCacheMapX();
    CSbvDoxCacheMapX(const CSbvDoxCacheMapX&) = delete;
    CSbvDoxCacheMapX& operator=(const CSbvDoxCacheMapX&) = delete;

    const std::vector<std::unique_ptr<CSbvDoxTko>>& GetItemTkos(const QString& itemId);

private:
    RItemStore& m_store;
    std::map<QString, std::vector<std::unique_ptr<CSbvDoxTko>>> m_items;
};
