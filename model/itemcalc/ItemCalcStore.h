// What the item calculator reads and writes in the project database beyond what item
// formulas read: item values, child items and the ItemUser rows. The project-database manager
// implements it and hands itself to the calculators it makes.
#pragma once

#include "model/projects/ItemStore.h"

#include <QStringList>

class CSbvItemUser;

class RItemCalcStore : public RItemStore {
public:
    // 1 when the item's value was rewritten.
    virtual int SetItemNodeValue(const QString& nodeId, const QString& value) = 0;
    virtual void ListChildNodeIds(const QString& nodeId, QStringList& ids) = 0;
    // The item UserID's formula uses the item ItemID.
    virtual void SetItemUser(const CSbvItemUser& user) = 0;
    virtual void ListItemUsers(const QString& itemId, std::vector<std::unique_ptr<CSbvItemUser>>& users) = 0;
    virtual int DeleteItemUsersByUser(const QString& userId) = 0;
};
