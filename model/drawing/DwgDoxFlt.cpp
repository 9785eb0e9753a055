// The display filter of an open drawing: the ID set of each focus kind and the rules that
// decide whether a doxel is shown.
#include "model/drawing/DwgDoxFlt.h"

#include "model/drawing/DwgHooks.h"
#include "model/drawing/DwgStore.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDox.h"
#include "model/online/SbvIssue.h"
#include "model/projects/SbvDoxAsn.h"

#include <atomic>

namespace {

// One flag for the whole process: each filter's Apply reads it, and a change reaches a doxel only
// when Apply next runs on it.
std::atomic<int> g_hideExtAsn{0};

// Worksheet items nest; a damaged tree that loops must not recurse for ever.
constexpr int kMaxItemDepth = 64;

}  // namespace

void CRDwgDoxFlt::SetHideExtAsn(int flag) { g_hideExtAsn = flag; }

int CRDwgDoxFlt::GetHideExtAsn() { return g_hideExtAsn; }

CRDwgDoxFlt::CRDwgDoxFlt(CSorbelDwg* dwg) : m_dwg(dwg)
{
    // With no settings object the switch stays 0, which hides pattern-search doxels.
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(RPref::BarPSrch_AnoShow, m_showPSrch);
}

CRDwgDoxFlt::~CRDwgDoxFlt()
{
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(RPref::BarPSrch_AnoShow, m_showPSrch ? 1 : 0);
}

void CRDwgDoxFlt::Set(int kind, const QString& text)
{
    m_kind = kind;
    m_text = text;
    Rebuild();
}

// Keeps its own copy of the function, so the caller's may go away; null removes the query.
void CRDwgDoxFlt::SetQuery(const RDoxQueryFn* query) { m_query = query ? *query : RDoxQueryFn(); }

void CRDwgDoxFlt::SetShowPSrch(int flag)
{
    m_showPSrch = flag;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(RPref::BarPSrch_AnoShow, flag ? 1 : 0);
}

// Gathers the doxels of the node and, recursively, of its child nodes into m_ids. Depths 0 to 64
// are read; anything deeper is left out.
void CRDwgDoxFlt::AddItemDoxs(const QString& nodeId, int depth)
{
    RDwgFltStore* db = m_dwg->OpenFltStore();
    if (!db || depth > kMaxItemDepth)
        return;
    std::vector<std::unique_ptr<CSbvDoxAsn>> asns;
    db->ListItemDoxAsns(nodeId, asns);
    for (const auto& asn : asns)
        m_ids.insert(asn->DoxelID, 1);
    QStringList children;
    db->ListChildNodeIds(nodeId, children);
    for (const QString& child : children)
        AddItemDoxs(child, depth + 1);
}

void CRDwgDoxFlt::Rebuild()
{
    // The kind itself changes, so GetKind reports the layers from here on. Until the first rebuild
    // KindNone restricts nothing.
    if (m_kind == KindNone)
        m_kind = KindLayers;
    m_ids.clear();
    switch (m_kind) {
    case KindIssue:
        if (RDwgFltStore* db = m_dwg->OpenFltStore()) {
            std::vector<std::unique_ptr<CSbvIssAsn>> asns;
            db->ListIssueAsnsOfIssue(m_text, asns);
            for (const auto& asn : asns) {
                if (asn->Kind == 1)
                    m_ids.insert(asn->DocDoxID, 1);
            }
        }
        break;
    // If the hook adds no layers, the set stays empty and FocusShows lets every layer through.
    case KindLayers:
        if (const auto& hook = GetDwgHooks().listLayers)
            hook(*m_dwg, m_ids);
        break;
    case KindDox:
        m_ids.insert(m_text, 1);
        break;
    case KindItem:
        AddItemDoxs(m_text, 0);
        break;
    // KindImport needs no IDs: FocusShows decides it from the text and the doxel's filter flag.
    default:
        break;
    }
}

bool CRDwgDoxFlt::FocusShows(const CSbvDox& dox) const
{
    if (m_kind < KindIssue || m_kind > KindImport)
        return true;
    if (m_kind == KindImport) {
        // Only the first character counts: N hides all, O shows doxels whose flag is 0, S those
        // whose flag is set. Other or empty text shows all.
        const QChar mode = m_text.isEmpty() ? QChar() : m_text[0];
        if (mode == QLatin1Char('N'))
            return false;
        if (mode == QLatin1Char('O'))
            return !dox.GetFilterFlag();
        if (mode == QLatin1Char('S'))
            return dox.GetFilterFlag() != 0;
        return true;
    }
    // m_ids holds layer IDs for the layer focus and doxel IDs otherwise. A doxel whose key is
    // empty stays shown under either.
    const QString key = m_kind == KindLayers ? dox.GetLayerID() : dox.GetID();
    if (key.isEmpty())
        return true;
    const auto it = m_ids.constFind(key);
    if (it != m_ids.constEnd())
        return it.value() != 0;
    // An unknown layer stays shown; the other focuses show only their own doxels.
    return m_kind == KindLayers;
}

int CRDwgDoxFlt::Apply(CSbvDox& dox) const
{
    const bool focus = FocusShows(dox);
    // These tests come before the query, so a result of 1 means the query alone hid the doxel. One
    // hidden here returns 0, and the query never sees it.
    if (m_hideAll || (dox.IsPSrch() && !m_showPSrch) || !focus || (g_hideExtAsn && dox.HasExtAsn())) {
        dox.SetVisible(0);
        return 0;
    }
    if (m_query) {
        const bool shown = m_query(dox, 1);
        dox.SetVisible(shown ? 1 : 0);
        return shown ? 0 : 1;
    }
    dox.SetVisible(1);
    return 0;
}
