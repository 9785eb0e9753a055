// The stream manager of a project import or export: the context through which doxel readers
// and writers map identifiers, GUIDs, layers and breakdown categories and leave their messages.
// The import, export and issue managers derive from it.
#pragma once

#include "model/drawing/DwgStrmCtx.h"
#include "model/online/SbvIssue.h"
#include "model/records/BrkdnCat.h"
#include "standards/SbvLayerMap.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CRStrmIn;
class CRStrmOut;
class CSorbelDwg;

// The doxels and drawings of a stream reach it as their stream context, its issues as their
// mapper; the doxels' assignments are read from and written to the project database.
class CSbvStrmMgr : public RDwgStrmCtx, public RIssStrmMap {
public:
    CSbvStrmMgr();
    ~CSbvStrmMgr() override;
    CSbvStrmMgr(const CSbvStrmMgr&) = delete;
    CSbvStrmMgr& operator=(const CSbvStrmMgr&) = delete;

    // Where readers leave their messages.
    QString& ErrText() override { return m_errText; }

    // With new GUIDs on, every non-empty GUID maps to a fresh one; else to itself.
    void SetMakeNewGuids(bool on) { m_newGuids = on; }
    QString MapGuid(const QString& guid) const override;
    // Extension templates and point symbols go through the manager's maps (an ID missing
    // from its map becomes empty); every other kind is copied unchanged.
    QString MapID(int kind, const QString& id) override;
    // The identifier written into a stream for a local one: unchanged.
    QString MapRef(int kind, const QString& id) override;
    // As every other GUID.
    QString MapIssGuid(const QString& guid) override { return MapGuid(guid); }
    void SetIdMapping(int kind, const QString& from, const QString& to);

    // Here the reader locates the file itself.
    int ResolveDwgFile(CSorbelDwg& dwg, const QString& folder) override;

    // Doxel assignments are left out of reading and writing.
    bool ExcludesAsns() const override { return m_excludeAsns; }
    void SetExcludeAsns(bool exclude) { m_excludeAsns = exclude; }
    std::unique_ptr<RDoxAsnList> NewDoxAsnList() override;
    void WriteDoxAsns(CRStrmOut& out, const QString& doxId, const QString& objectName) override;

    CSbvLayerMap& GetLayerMap() override;

    // An export writes each standard extension and point symbol once, the first time one is
    // named; the ID maps then serve as the sets of what was written.
    void ExportExtensionOnce(CRStrmOut& out, const QString& extId, const QString& objectName) override;
    void ExportPtSymbolOnce(CRStrmOut& out, const QString& symbol, const QString& objectName) override;
    // An object written by the export above, read at its start: the point symbol is matched to
    // the library by GUID, then by its picture, else added; its ID then maps to the local one.
    void ImportPtSymbol(CRStrmIn& in) override;
    // The same for a standard extension template: matched by GUID, then by its content, else
    // added to the standards. False when no template could be read from the object (a kind
    // nobody registered) or it could not be stored; its ID then maps to none.
    bool ImportExtension(CRStrmIn& in) override;

    // The breakdown categories the stream carries, by their ID in the stream; a record's ID
    // is empty until it is matched to a category of the standards. Made on first use.
    CSbvBrkdnCatMap& GetBrkdnCatMap();
    // The category a breakdown value of the stream belongs to here: matched by GUID, else
    // added to the standards when the user agrees ("Missing Work Breakdown Category"). False
    // when the manager keeps no such category or the user chose to drop its values.
    bool MapBrkdnCat(const QString& catId, QString& mapped) override;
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
