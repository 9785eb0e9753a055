// The stream manager of a project import or export: the context through which doxel readers
// and writers map identifiers, GUIDs, layers and breakdown categories and leave their messages.
// The import, export and issue managers derive from it.
#pragma once

#include <QMap>
#include <QString>

#include <memory>

class CRStrmOut;
class CSbvLayerMap;

class CSbvStrmMgr {
public:
    // Kinds of identifiers that streams map.
    enum IdKind : int { IdDoxel = 0, IdDrawing = 3, IdExtStd = 4, IdScale = 8, IdItemNode = 9, IdPtSymbol = 12 };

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
    void SetIdMapping(int kind, const QString& from, const QString& to);

    // Doxel assignments are left out of reading and writing.
    bool ExcludesAsns() const { return m_excludeAsns; }
    void SetExcludeAsns(bool exclude) { m_excludeAsns = exclude; }

    CSbvLayerMap& GetLayerMap();

    // An export writes each standard extension and point symbol once, the first time one is
    // named; the ID maps then serve as the sets of what was written.
    void ExportExtensionOnce(CRStrmOut& out, const QString& extId, const QString& objectName);
    void ExportPtSymbolOnce(CRStrmOut& out, const QString& symbol, const QString& objectName);

    // The category a breakdown value of the stream belongs to here; false when the manager
    // keeps no category map or the category is not in it.
    virtual bool MapBrkdnCat(const QString& catId, QString& mapped);

private:
    QString m_errText;
    bool m_newGuids = false;
    bool m_excludeAsns = false;
    QMap<QString, QString> m_extMap;
    QMap<QString, QString> m_symMap;
    std::unique_ptr<CSbvLayerMap> m_layers;
};
