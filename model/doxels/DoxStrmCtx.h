// What the doxel readers and writers of a transfer stream ask of the stream's manager: the
// mapping of identifiers, GUIDs, layers and breakdown categories, the messages, and the
// doxels' item assignments that travel with them. The stream managers of the transfers
// implement it.
#pragma once

#include <QString>

#include <memory>

class CRStrmIn;
class CRStrmOut;
class RStrmLayerMap;

// The item assignments read with one doxel, stored only once the whole doxel has been read.
class RDoxAsnList {
public:
    virtual ~RDoxAsnList();

    // One "DoxAsn" object of the doxel, up to its end; its item is mapped into the project.
    virtual void Read(CRStrmIn& in, const QString& doxelId) = 0;
    // All or none; assignments to items the project does not hold are left out. False with
    // the message.
    virtual bool Store(QString& error) = 0;
};

class RDoxStrmCtx {
public:
    // Kinds of identifiers that streams map; the numbers are shared with every record reader
    // and writer.
    enum IdKind : int {
        IdDoxel = 0,        // a doxel's own ID
        IdLabelDwg = 1,     // the drawing of a label assignment, and a drawing record's own ID
        IdDwgCmp = 2,       // a drawing comparison and its new drawing
        IdDrawing = 3,      // hyperlink targets and issue references
        IdExtStd = 4,       // a standard extension
        IdIssue = 5,
        IdIssueTarget = 6,  // the target of an issue assignment
        IdLabel = 7,
        IdScale = 8,        // a measurement's detail scale and a drawing's detail scales
        IdItemNode = 9,     // a measurement's worksheet assignment
        IdPSrch = 10,       // a pattern-search definition
        IdPSrchRef = 11,    // a further pattern-search reference
        IdPtSymbol = 12,
        IdBrkdnDflt = 13,
    };

    virtual ~RDoxStrmCtx();

    // Where readers leave their messages.
    virtual QString& ErrText() = 0;
    virtual QString MapGuid(const QString& guid) const = 0;
    virtual QString MapID(int kind, const QString& id) = 0;
    virtual RStrmLayerMap& GetLayerMap() = 0;
    // The category a breakdown value of the stream belongs to here; false when its values are
    // dropped.
    virtual bool MapBrkdnCat(const QString& catId, QString& mapped) = 0;

    // Doxel assignments are left out of reading and writing.
    virtual bool ExcludesAsns() const = 0;
    // The list of one doxel's assignments being read.
    virtual std::unique_ptr<RDoxAsnList> NewDoxAsnList() = 0;
    // One object of the name per stored assignment of the doxel.
    virtual void WriteDoxAsns(CRStrmOut& out, const QString& doxId, const QString& objectName) = 0;
};
