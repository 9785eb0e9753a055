// The rows of an open drawing in the project database, one interface per role a drawing uses:
// its Documents row, its own settings, its detail scales, its doxels, its comparisons and what
// its display filter looks up. The project-database manager implements them all (RDwgStore);
// whoever makes a stored drawing hands them in (RDwgStores).
#pragma once

#include "model/doxels/DoxStore.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class CRDataRec;
class CRScaleDet;
class CRStrmOut;
class CSbvDoxAsn;
class CSbvDwgCmp;
class CSbvDwgTag;
class CSbvIssAsn;
class CSorbelDwg;
class RScaleDetOwner;

// The Documents row of a drawing.
class RDwgRowStore {
public:
    virtual ~RDwgRowStore();
    virtual bool IsOpen() const = 0;
    // ReadDwg: 1 when found; the copy, when asked, is the row as read, for a later compared
    // UpdateDwg. Add and Update: 1, or 0 with the message. Reading, adding and updating keep the
    // drawing's row version; an update without the copy compares with it.
    virtual int ReadDwg(const QString& docId, CSorbelDwg& dwg, std::unique_ptr<CRDataRec>* copy = nullptr) = 0;
    virtual int AddDwg(CSorbelDwg& dwg, QString* error = nullptr) = 0;
    virtual int UpdateDwg(const CSorbelDwg& dwg, const CRDataRec* old, QString& error) = 0;
    // The row and every row of the drawing (all its doxels when asked): 1, or 0 with the message.
    virtual int DeleteDwg(const QString& docId, QString& error, bool allDoxes) = 0;
    virtual int LoadDwgTag(const QString& docId, CSbvDwgTag& dwg) = 0;
    // Single columns. A version given is the row version of the drawing that writes: when the
    // row was still at it, it becomes the row's new one (nobody else wrote the row between).
    virtual void SetDwgRotation(const QString& docId, int rotation, QByteArray* version = nullptr) = 0;
    virtual int SetDwgFileTypePath(const QString& docId, const QString& file, const QString& type,
                                   const QString& relPath, QByteArray* version = nullptr) = 0;
    virtual int SetDwgPageCount(const QString& docId, int count, QByteArray* version = nullptr) = 0;
};

// The drawing's own settings kept with its project: last views, page rotations, page names and
// image enhancement.
class RDwgPrefStore {
public:
    virtual ~RDwgPrefStore();
    virtual bool IsOpen() const = 0;
    virtual int GetDwgLastView(const QString& docId, bool secondary, QString& text) = 0;
    virtual int GetDwgPageRotation(const QString& docId, int page, int& degrees) = 0;
    virtual std::optional<QStringList> LoadDwgPageDescs(const QString& docId, int pageCount) = 0;
    virtual void SaveDwgPageDescs(const QString& docId, const QStringList& texts) = 0;
    virtual int GetDwgImgEnh(const QString& docId, int page, int& mode, int& level) = 0;
    virtual void SetDwgImgEnh(const QString& docId, int page, int mode, int level) = 0;
};

// The page and detail scales of a drawing. Add, Update and Delete: 1, or 0 with the message.
class RDwgScaleStore {
public:
    virtual ~RDwgScaleStore();
    virtual bool IsOpen() const = 0;
    virtual void LoadDrawingScales(RScaleDetOwner& drawing) = 0;
    virtual void ListDetailScales(const QString& docId, std::vector<std::unique_ptr<CRScaleDet>>& details) = 0;
    // Each scale of the drawing that ListDetailScales gives, as one object of the name.
    virtual void WriteDwgScalesToStream(CRStrmOut& out, const QString& docId, const QString& objectName) = 0;
    virtual int GetPageScale(const QString& docId, int page, CRScaleDet* scale) = 0;
    // The next record ID of the project of the drawing; 0 when there is none.
    virtual int SetNewScaleId(const QString& id, CRScaleDet& scale) = 0;
    virtual int AddDetailScale(const CRScaleDet& scale, QString& error) = 0;
    virtual int UpdateDetailScale(const CRScaleDet& scale, QString& error) = 0;
    virtual int DeleteDetailScale(const CRScaleDet& scale, QString& error) = 0;
};

// The doxels of a drawing: read detached at the level; a new one takes the next number of its
// drawing's project (0 for a drawing outside a project). Rewrites go through the doxel store.
class RDwgDoxStore : public RDoxStore {
public:
    virtual void ListDwgDoxs(const QString& docId, std::vector<std::unique_ptr<CSbvDox>>& doxs, int level) = 0;
    virtual int ReloadDox(CSbvDox& dox, bool withIssues) = 0;
    virtual int NewDoxId(CSbvDox& dox) = 0;
    virtual int AddDox(CSbvDox& dox, QString& error) = 0;
};

// The comparisons of a drawing, as its record stream carries them.
class RDwgCmpStore {
public:
    virtual ~RDwgCmpStore();
    virtual bool IsOpen() const = 0;
    virtual void WriteDwgCmpsToStream(CRStrmOut& out, const QString& oldDocId, const QString& objectName) = 0;
    virtual int NewDwgCmpId(CSbvDwgCmp& cmp) = 0;
    virtual int AddDwgCmp(const CSbvDwgCmp& cmp, QString* error = nullptr) = 0;
    virtual int DeleteDwgCmp(const QString& cmpId, QString& error) = 0;
};

// What the display filter looks up: the assignments of an item, its child items and the
// assignments of an issue.
class RDwgFltStore {
public:
    virtual ~RDwgFltStore();
    virtual bool IsOpen() const = 0;
    virtual void ListItemDoxAsns(const QString& nodeId, std::vector<std::unique_ptr<CSbvDoxAsn>>& asns) = 0;
    virtual void ListChildNodeIds(const QString& nodeId, QStringList& ids) = 0;
    virtual void ListIssueAsnsOfIssue(const QString& issueId, std::vector<std::unique_ptr<CSbvIssAsn>>& asns) = 0;
};

// A store of every role, as the project database is: one IsOpen answers for all of them.
class RDwgStore : public RDwgRowStore,
                  public RDwgPrefStore,
                  public RDwgScaleStore,
                  public RDwgDoxStore,
                  public RDwgCmpStore,
                  public RDwgFltStore {
public:
    bool IsOpen() const override = 0;
};

// The stores a drawing is handed, one per role (not owned).
struct RDwgStores {
    RDwgStores() = default;
    // Every role from the one store; none for null.
    RDwgStores(RDwgStore* all) : rows(all), prefs(all), scales(all), doxs(all), cmps(all), filter(all) {}

    RDwgRowStore* rows = nullptr;
    RDwgPrefStore* prefs = nullptr;
    RDwgScaleStore* scales = nullptr;
    RDwgDoxStore* doxs = nullptr;
    RDwgCmpStore* cmps = nullptr;
    RDwgFltStore* filter = nullptr;
};

// The store a drawing made without one uses: the project-database manager sets itself while it
// lives.
void SetDefaultDwgStore(RDwgStore* store);
RDwgStore* GetDefaultDwgStore();
