// The assignment of a measurement to a worksheet item (one DoxelAsn row) and its stream form
// inside a measurement's object.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class CRStrmIn;
class CRStrmOut;

class CSbvDoxAsn {
public:
    // "NodeID", "UomDsp" (the displayed unit's name) and "View".
    void WriteProps(CRStrmOut& out) const;
    // Up to the end of the object.
    void ReadProps(CRStrmIn& in);

    QString NodeID;
    QString DoxelID;
    int UomDisplay = -1;  // -1: none
    QString View;
};

using CSbvDoxAsnArray = std::vector<std::unique_ptr<CSbvDoxAsn>>;
