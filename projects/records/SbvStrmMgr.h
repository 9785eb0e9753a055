// The stream manager of a project import or export: the context through which doxel readers
// and writers map identifiers, GUIDs, layers and breakdown categories and leave their messages.
// The import, export and issue managers derive from it.
#pragma once

#include "model/records/BrkdnCat.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CRStrmIn;
class CRStrmOut;
class CSbvLayerMap;
class CSorbelDwg;

class CSbvStrmMgr {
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
    // What ResolveDwgFile decided for a drawing read from a stream.
    enum DwgFileChoice : int { DwgFilePlaced = 0, DwgFileLocate = 1, DwgFileDrop = 2, DwgFileCancel = 3 };

    CSbvStrmMgr();
    virtual ~CSbvStrmMgr();
    CSbvStrmMgr(const CSbvStrmMgr&) = delete;
    CSbvStrmMgr& operator=(const CSbvStrmMgr&) = delete;

    // Where readers leave their messages.
    QString& ErrText() { return m_errText; }

    // With new GUIDs on, every non-empty GUID maps to a fresh one; else to itself.
    void SetMakeNewGuids(bool on) { m_newGuids = on; }
    QString MapGuid(const QString& guid) const;
    // Extension templates and point symbols go through the manager's maps (an ID missing
    // from its map becomes empty); every other kind is copied unchanged.
    virtual QString MapID(int kind, const QString& id);
    // The identifier written into a stream for a local one: unchanged.
    virtual QString MapRef(int kind, const QString& id);
    void SetIdMapping(int kind, const QString& from, const QString& to);

    // Called by the drawing record reader once it has the file and relative path, with the
    // folder drawings go to: here the reader locates the file itself.
    virtual int ResolveDwgFile(CSorbelDwg& dwg, const QString& folder);

    // Doxel assignments are left out of reading and writing.
    bool ExcludesAsns() const { return m_excludeAsns; }
    void SetExcludeAsns(bool exclude) { m_excludeAsns = exclude; }

    CSbvLayerMap& GetLayerMap();

    // An export writes each standard extension and point symbol once, the first time one is
    // named; the ID maps then serve as the sets of what was written.
    void ExportExtensionOnce(CRStrmOut& out, const QString& extId, const QString& objectName);
    void ExportPtSymbolOnce(CRStrmOut& out, const QString& symbol, const QString& objectName);
    // An object written by the export above, read at its start: the point symbol is matched to
    // the library by GUID, then by its picture, else added; its ID then maps to the local one.
    void ImportPtSymbol(CRStrmIn& in);
    // The same for a standard extension template: matched by GUID, then by its content, else
    // added to the standards. False when no template could be read from the object (a kind
    // nobody registered) or it could not be stored; its ID then maps to none.
    bool ImportExtension(CRStrmIn& in);

    // The breakdown categories the stream carries, by their ID in the stream; a record's ID
    // is empty until it is matched to a category of the standards. Made on first use.
    CSbvBrkdnCatMap& GetBrkdnCatMap();
    // The category a breakdown value of the stream belongs to here: matched by GUID, else
    // added to the standards when the user agrees ("Missing Work Breakdown Category"). False
    // when the manager keeps no such category or the user chose to drop its values.
    bool MapBrkdnCat(const QString& catId, QString& mapped);
    // The imported project's breakdown settings from the categories of the stream.
    void SaveBrkdnPrefs(const QString& projId);

private:
    QString m_errText;
    bool m_newGuids = false;
    bool m_excludeAsns = false;
    QMap<QString, QString> m_extMap;
    QMap<QString, QString> m_symMap;
    std::unique_ptr<CSbvLayerMap> m_layers;
    std::unique_ptr<CSbvBrkdnCatMap> m_cats;
};

// What the user chose for a breakdown category of an import that the standards lack: 0 add it
// to the standards, 1 drop the imported values of it; with "don't ask again" for the process.
struct RProjImpWBSState {
    int choice = 0;
    bool dontAsk = false;
};
RProjImpWBSState& ProjImpWBSState();
// The question, set at start-up by the dialogs: the category's description; on true the state
// holds the choice, false (closed) drops the values. Not set, the kept choice holds.
using RProjImpWBSAsk = std::function<bool(const QString& desc)>;
void SetProjImpWBSAsk(RProjImpWBSAsk ask);

// A drawing of an issue exchange: the reference the project web site uses for it and the
// local drawing it stands for.
struct RIssDwgRef {
    QString remoteRef;
    QString dwgId;
};
using RIssDwgRefArray = std::vector<RIssDwgRef>;

// The stream manager of an issue exchange with a project web site: drawings are named by the
// site's references, and measurements travel without their worksheet assignments.
class CSbvStrmMgrIss : public CSbvStrmMgr {
public:
    CSbvStrmMgrIss();

    // The drawings of the download (borrowed; none when null).
    void SetDwgList(const RIssDwgRefArray* dwgs) { m_dwgs = dwgs; }

    // Kind 3 maps a site reference to the local drawing of the first entry with exactly that
    // reference; without a match (or a list), and for kinds above 14, the ID stays. Other
    // kinds as the base.
    QString MapID(int kind, const QString& id) override;
    // Kind 3 writes the drawing's remote reference from its stored row (no such drawing: the
    // ID stays); every other kind stays as it is.
    QString MapRef(int kind, const QString& id) override;

private:
    const RIssDwgRefArray* m_dwgs = nullptr;
};
