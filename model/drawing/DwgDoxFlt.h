// The display filter of an open drawing: which of its doxels are shown, from a focus (issue,
// layers, one doxel, a worksheet item, a share import), the hide-all and pattern-search
// switches, the program-wide switch for measurements with an extension assignment and the
// control panel's measurement query.
#pragma once

#include <QHash>
#include <QString>

#include <functional>

class CSbvDox;
class CSorbelDwg;

// The control panel's measurement query: whether the doxel passes it in the mode given.
using RDoxQueryFn = std::function<bool(const CSbvDox& dox, int mode)>;

class CRDwgDoxFlt {
public:
    enum Kind : int { KindNone = 0, KindIssue = 1, KindLayers = 2, KindDox = 3, KindItem = 4, KindImport = 5 };

    explicit CRDwgDoxFlt(CSorbelDwg* dwg);
    // Keeps the pattern-search switch in the settings.
    ~CRDwgDoxFlt();
    CRDwgDoxFlt(const CRDwgDoxFlt&) = delete;
    CRDwgDoxFlt& operator=(const CRDwgDoxFlt&) = delete;

    void Set(int kind, const QString& text);
    // Fills the ID set for the kind (none yet: the layers).
    void Rebuild();
    void SetQuery(const RDoxQueryFn* query);
    bool HasQuery() const { return bool(m_query); }
    // Written to the settings at once.
    void SetShowPSrch(int flag);
    int GetShowPSrch() const { return m_showPSrch; }
    void SetHideAll(int flag) { m_hideAll = flag; }
    int GetHideAll() const { return m_hideAll; }
    int GetKind() const { return m_kind; }
    const QString& GetText() const { return m_text; }

    // Sets the doxel's shown flag; 1 when the query hid it, else 0.
    int Apply(CSbvDox& dox) const;

    // The switch of the whole program that hides measurements with an extension assignment.
    static void SetHideExtAsn(int flag);
    static int GetHideExtAsn();

private:
    bool FocusShows(const CSbvDox& dox) const;
    void AddItemDoxs(const QString& nodeId, int depth);

    int m_kind = KindNone;
    int m_hideAll = 0;
    int m_showPSrch = 0;
    QString m_text;
    QHash<QString, int> m_ids;
    RDoxQueryFn m_query;
    CSorbelDwg* m_dwg;  // not owned
};
