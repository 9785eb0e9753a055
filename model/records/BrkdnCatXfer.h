// One work breakdown category with its default values as a standards transfer file carries it,
// matched against the standards by the category's GUID.
#pragma once

#include "model/records/BrkdnCat.h"

#include <QHash>
#include <QString>

#include <memory>

class CRStrmIn;
class CRStrmOut;

// File category IDs to the IDs the standards hold, shared by every record of one import.
using RBrkdnCatIdMap = QHash<QString, QString>;

class CSbvBrkdnCatXfer {
public:
    CSbvBrkdnCatXfer();
    ~CSbvBrkdnCatXfer();

    // A copy of the breakdown manager's category at the position and its standard defaults;
    // false for a position the manager does not have.
    bool FromMgr(int position);
    // "Cat" (the category's full form) and one "Dflt" per default.
    void Write(CRStrmOut& out) const;
    // The properties of the current object level: a category the manager has by GUID is marked
    // existing (and mapped); defaults the standards already hold are dropped.
    void Read(CRStrmIn& in, RBrkdnCatIdMap& idMap);
    // Stores what changed: an existing category is rewritten, a new one added, then the
    // defaults kept by Read. False when the category could not be stored (the manager told the
    // user); the defaults' own failures are not reported.
    bool Apply(RBrkdnCatIdMap& idMap);

    bool Changed = false;
    bool Exists = false;
    QString OldID;
    std::unique_ptr<CSbvBrkdnCat> Cat;
    CSbvBrkdnDfltPtrArray Dflts;
};
