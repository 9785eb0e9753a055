// What the worksheet items read of the project database: other items and their values, the
// measurements assigned to an item, and what the extensions tell of their variables. The
// project-database manager implements it; whoever makes an item reader hands it in.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class CSbvDoxCacheMapX;
class CSbvDoxTko;
class CSbvItemNode;

class RItemStore {
public:
    virtual ~RItemStore();

    virtual bool IsOpen() const = 0;
    // 1 when the item is there; read into the node when one is given.
    virtual int GetItemNode(const QString& nodeId, int lock, CSbvItemNode* node) = 0;
    virtual int GetItemValue(const QString& nodeId, QString& value, int* dataType = nullptr) = 0;
    // The child of that breakdown code; its ID when asked.
    virtual bool FindChildByCode(const QString& parentId, const QString& code, QString* nodeId = nullptr) = 0;
    // The quantity of a numeric data type over the item's measurements, in the units that go
    // with the length unit (none: as measured); through the cache when one is given.
    virtual double SumItemQty(const QString& nodeId, int dataType, const QString& noun, int lengthUom,
                              CSbvDoxCacheMapX* cache = nullptr) = 0;
    // The item's measurements read at level 3.
    virtual void ListItemTkos(const QString& nodeId, std::vector<std::unique_ptr<CSbvDoxTko>>& tkos) = 0;
    // Whether the standard extension has a variable of that name.
    virtual bool HasExtVariable(const QString& extId, const QString& name) = 0;
    // The unit of a variable of the standard extension (-1 for none); false when the extension
    // or the variable is unknown.
    virtual bool ExtVariableUnit(const QString& extId, const QString& name, int& uom) = 0;
};
