// The one extension manager of the process: the kinds' prototypes, the templates of the
// standards database (loaded on first use, looked up by ID or GUID), the templates taken over
// from imported projects, the registry of the variables' project defaults and the columns the
// measurement list shows.
#pragma once

#include "foundation/ServiceSlot.h"
#include "model/extensions/SbvExtStd.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

class CRDataRec;
class CRLkupLst;
class CRStrmIn;
class CSbvExtInst;

// One registered project default: the current project's value of a template's variable.
class CSbvExtProjDflt {
public:
    CSbvExtProjDflt() = default;
    CSbvExtProjDflt(const QString& varName, const CSbvExtStdFmla* std);
    CSbvExtProjDflt(const CSbvExtProjDflt&) = default;
    CSbvExtProjDflt& operator=(const CSbvExtProjDflt&) = default;
    virtual ~CSbvExtProjDflt();

    QString Value;     // empty when the project has none
    QString StdExtID;  // the template that owns the entry
    QString VarName;
    const CSbvExtStdFmla* Std = nullptr;  // not owned
};

// The "Project Default" box of a variable in the template editor.
struct RExtProjDfltState {
    int Checked = 0;
    int Enabled = 1;
    // The label naming the template that owns the default is shown.
    int ShowOwner = 0;
    QString OwnerDesc;
};

// What the manager asks of the program: the open project's settings and the help window.
struct RExtHooks {
    // A project-wide setting of the project; false when it has none.
    RSlot<bool(const QString& projId, const QString& key, QString& value)> projPref{"RExtHooks.projPref"};
    RSlot<void(const QString& projId, const QString& key, const QString& value)> setProjPref{"RExtHooks.setProjPref"};
    // The modeless help window of the templates: shown with a text, and whether it is shown.
    RSlot<void(const QString& text)> showHelp{"RExtHooks.showHelp"};
    RSlot<void(const QString& text)> setHelpText{"RExtHooks.setHelpText"};
    RSlot<bool()> helpShown{"RExtHooks.helpShown"};
};
RExtHooks& GetExtHooks();

class CSbvExtMgr {
public:
    using RVarMap = std::map<QString, const CSbvExtStdItem*>;

    // Made on first use, when the templates are loaded.
    static CSbvExtMgr& Get();
    // Deletes the manager and everything it holds; the next Get makes a new one.
    static void Release();

    // Every template of the standards database, once.
    void LoadAll();
    bool IsLoaded() const { return m_loaded != 0; }

    int GetStdCount() const { return int(m_stds.size()); }
    // Null out of range.
    CSbvExtStd* GetStd(int index) const;
    // In loading order.
    const CSbvExtStdArray& GetStds() const { return m_stds; }
    int GetProtoCount() const { return int(m_protos.size()); }
    const CSbvExtStd* GetProto(int index) const;
    // A new empty template of the kind named (ignoring case); none for an unknown kind. Needs
    // no manager.
    static std::unique_ptr<CSbvExtStd> CreateFromKind(const QString& kind);

    // Without an index the ID is looked up exactly among the loaded templates, with one ignoring
    // case; a template not loaded yet is read from the standards database.
    CSbvExtStd* FindStd(const QString& id, int* index = nullptr);
    // Compared ignoring case; none for an empty GUID.
    CSbvExtStd* FindByGuid(const QString& guid, int* index = nullptr) const;
    CSbvExtStd* FindSame(const CSbvExtStd& std) const;
    // A copy is added to the standards database and to the list; its index, or -1 with the
    // database's message when it was refused (nothing is added then).
    int AddStd(const CSbvExtStd& std, QString* message = nullptr);
    // The edited template replaces the loaded one of its ID in the database and in memory;
    // false with the message when the database refused it (memory keeps the stored one).
    bool UpdateStd(const CSbvExtStd& edited, QString* message = nullptr, const CRDataRec* row = nullptr);
    bool DeleteStd(const QString& id, QString* message = nullptr);
    // The loaded template of the same GUID, or a copy with a new ID marked new, not stored.
    CSbvExtStd* ImportStd(const CSbvExtStd& std);
    // The new templates are stored (the project import is kept) or dropped (abandoned).
    void SaveNewStds();
    void DiscardNewStds();

    // A template from the enclosing object the reader is inside, to its end; none when its
    // first item is not "Base" or names no kind.
    static std::unique_ptr<CSbvExtStd> ReadStd(CRStrmIn& in);
    // A text whose first object is "StdExt".
    static std::unique_ptr<CSbvExtStd> ReadStdFromText(const QByteArray& text);

    std::unique_ptr<CSbvExtInst> CreateInst(const QString& id);
    bool HasVar(const QString& id, const QString& name, bool withHidden);
    void MapAllVars(RVarMap& map) const;
    // One entry per shown variable: abbreviation "number,name", text the name.
    void FillVarLookup(CRLkupLst& list, const QString& id, int number);

    // The template's help: a link opens in the browser (web addresses and local documents
    // only), a text goes to the help window.
    void ShowHelp(const CSbvExtStd* std, bool force);

    // The project's stored change count of the standards' templates differs from theirs.
    bool IsStdExtChgCntChanged(const QString& projId);
    void StoreStdExtChgCnt(const QString& projId);

    // Project defaults.
    void EnsureProjDflts();
    void LoadProjDflts(const QString& projId);
    void ReloadProjDflts();
    void SaveProjDflts(const QString& projId = QString());
    bool GetProjDfltText(const QString& name, QString& text);
    bool CheckProjDflt(const CSbvExtStdItem& item, int* conflict = nullptr, QString* ownerDesc = nullptr,
                       QString* ownerId = nullptr);
    bool GetItemProjDflt(const CSbvExtStdItem& item, QString& text);
    RExtProjDfltState GetProjDfltState(const CSbvExtStdItem& item, const QString& editedId);
    void SyncProjDflts(CSbvExtStdFmla& std);
    void RemoveProjDflts(const CSbvExtStd& std);
    bool SetItemProjDflt(CSbvExtStdFmla& std, const QString& name, bool flag, QString* message = nullptr);
    bool SetVarProjDflt(const QString& id, const QString& name, bool flag);
    // Sorted by name (byte order).
    std::vector<CSbvExtProjDflt*> GetProjDfltList();
    CSbvExtProjDflt* FindProjDflt(const QString& name) const;
    const QString& GetProjID() const { return m_projId; }

    // The measurement list's columns of variables, with their total flags.
    void LoadListCols();
    bool LookupListCol(const QString& name, int* tot = nullptr) const;
    void SetListCol(const QString& name, bool on, int tot);
    void SaveListCols() const;
    void GetListCols(QStringList& names, std::vector<int>& flags) const;

private:
    CSbvExtMgr();
    CSbvExtStd* Append(std::unique_ptr<CSbvExtStd> std);
    void Forget(const CSbvExtStd* std);
    void ConvertOldProjDflts();
    void BuildProjDfltMap();

    int m_lastHelpExt = 0;
    int m_projDfltsLoaded = 0;
    int m_loaded = 0;
    QString m_lastHelp;
    QString m_projId;
    CSbvExtStdArray m_protos;
    CSbvExtStdArray m_stds;
    std::map<QString, CSbvExtStd*> m_byId;
    std::map<QString, int> m_listCols;
    std::map<QString, std::unique_ptr<CSbvExtProjDflt>> m_projDflts;
};
