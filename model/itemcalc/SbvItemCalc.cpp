// Recomputing worksheet item values downstream (the item and its users, each once, in
// dependency order) and upstream (an item after its inputs), with loop and invalid-formula
// markers and the ItemUser rows of formula items.
#include "model/itemcalc/SbvItemCalc.h"

#include "foundation/ErrorSet.h"
#include "data/formula/Fmla.h"
#include "foundation/Units.h"
#include "foundation/Var.h"
#include "model/itemcalc/ItemCalcStore.h"
#include "model/records/CompoundId.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvItemNodeNFact.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace {

// The downstream closure of an item: every item that uses it, directly or through others,
// with the ItemUser edges between them.
struct RUseGraph {
    struct REdge {
        // In users this is the number of the item that uses; in inputs it is the item being used.
        int to = 0;
        bool value = false;  // the user reads the item's value, not its measurements
    };
    // An item's number is its position here. The index gives the way back from ID to number, and
    // both edge lists have one entry per number.
    QStringList ids;
    QHash<QString, int> index;
    std::vector<std::vector<REdge>> users;
    std::vector<std::vector<REdge>> inputs;

    // Returns the number an ID already has, or appends it to all four containers together so that
    // they stay in step. Appending can move the vectors, so references into them must not be held
    // across a call.
    int Add(const QString& id)
    {
        const auto found = index.constFind(id);
        if (found != index.constEnd())
            return found.value();
        index.insert(id, int(ids.size()));
        ids.append(id);
        users.emplace_back();
        inputs.emplace_back();
        return int(ids.size()) - 1;
    }
};

// Strongly connected components, each listed after every component it reaches (Tarjan,
// with an explicit stack so that long chains cannot exhaust the call stack).
std::vector<std::vector<int>> Components(const RUseGraph& g)
{
    const int n = int(g.ids.size());
    // For each item: its visit number (-1 while unvisited), the smallest visit number known to be
    // reachable within its component, and the next outgoing edge to follow.
    std::vector<int> order(size_t(n), -1), low(size_t(n), 0), edge(size_t(n), 0);
    std::vector<bool> onStack(size_t(n), false);
    std::vector<int> stack, call;
    std::vector<std::vector<int>> comps;
    int counter = 0;
    for (int root = 0; root < n; ++root) {
        if (order[size_t(root)] >= 0)
            continue;
        call.push_back(root);
        while (!call.empty()) {
            const int v = call.back();
            if (edge[size_t(v)] == 0 && order[size_t(v)] < 0) {
                order[size_t(v)] = low[size_t(v)] = counter++;
                stack.push_back(v);
                onStack[size_t(v)] = true;
            }
            const auto& out = g.users[size_t(v)];
            if (edge[size_t(v)] < int(out.size())) {
                // The edge counter moves on before the user is visited, so when the walk comes
                // back to this item it continues with the following edge.
                const int w = out[size_t(edge[size_t(v)]++)].to;
                // A visited item that has left the stack belongs to a finished component and must
                // not lower this one's value.
                if (order[size_t(w)] < 0)
                    call.push_back(w);
                else if (onStack[size_t(w)])
                    low[size_t(v)] = std::min(low[size_t(v)], order[size_t(w)]);
                continue;
            }
            // All edges are done. The item hands its low value to its caller, as a recursive
            // version would do on return.
            call.pop_back();
            if (!call.empty())
                low[size_t(call.back())] = std::min(low[size_t(call.back())], low[size_t(v)]);
            // No earlier item was reachable, so this item and everything above it on the stack
            // form one component.
            if (low[size_t(v)] == order[size_t(v)]) {
                std::vector<int> comp;
                int w = -1;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack[size_t(w)] = false;
                    comp.push_back(w);
                } while (w != v);
                comps.push_back(std::move(comp));
            }
        }
    }
    // Tarjan gives the components with their users first.
    std::reverse(comps.begin(), comps.end());
    // The result runs from the used items to their users. With item 0 used by 1 and 2, and both
    // used by 3, the walk finishes 3, 1, 2, 0, and the reversed list is 0, 2, 1, 3.
    return comps;
}

}  // namespace

// Start with pos 0 and call until it returns 0. Each hit leaves pos just behind the token found;
// at the end pos becomes the token count, so further calls return 0 too, and the other outputs
// keep their last values.
int NextItemToken(const CRFmla& fmla, int& pos, QString& itemId, int& doxFlag, int& allFlag)
{
    for (int i = std::max(pos, 0); i < fmla.GetTokCount(); ++i) {
        if (const auto* tok = dynamic_cast<const CSbvItemNodeTok*>(fmla.GetTok(i))) {
            itemId = tok->GetTargetId();
            doxFlag = tok->GetKind() != 0 ? 1 : 0;
            // References to "All" items are refused when the formula is parsed.
            allFlag = 0;
            pos = i + 1;
            return 1;
        }
    }
    pos = fmla.GetTokCount();
    return 0;
}

// The store is not owned and must outlive the calculator. One cache over the same store serves all
// the calculations made here.
CSbvItemCalc::CSbvItemCalc(RItemCalcStore& store) : m_mgr(&store), m_cache(std::make_unique<CSbvDoxCacheMapX>(store)) {}

CSbvItemCalc::~CSbvItemCalc() = default;

void CSbvItemCalc::SetState(const QString& id, int state)
{
    // Not visited is expressed by absence from the map, so clearing the map resets every item.
    if (state == NotVisited)
        m_states.remove(id);
    else
        m_states.insert(id, state);
}

int CSbvItemCalc::LengthUnitOf(const CSbvItemNode& node) const
{
    return node.UomBase >= 0 ? LengthUomOf(node.UomBase) : -1;
}

// Needs a formula that parsed. Numbers get the item's own format, and a result of another kind is
// turned into text.
QString CSbvItemCalc::EvalInto(CRFmla& fmla, const CSbvItemNode& node)
{
    CRVar result;
    fmla.Evaluate(result);
    if (result.GetKind() == CRVar::Number)
        return node.FormatValue(result.GetDouble());
    result.ChangeType(CRVar::Text);
    return result.GetStr();
}

// False means the item's type has no computed value and its stored value must be left alone. A
// formula that does not parse returns true with parseFailed set and text untouched, because the
// downstream pass and the upstream pass show different markers.
bool CSbvItemCalc::ComputeOwnValue(const CSbvItemNode& node, QString& text, bool& parseFailed)
{
    parseFailed = false;
    if (IsNumericDataType(node.DataType)) {
        const double sum = m_mgr->SumItemQty(node.NodeID, node.DataType, node.DTypNoun, LengthUnitOf(node), m_cache.get());
        // A sum of exactly zero is shown as empty text.
        text = sum == 0.0 ? QString() : node.FormatValue(sum);
        return true;
    }
    if (node.DataType != ItemTypeFormula)
        return false;
    CSbvItemNodeNFact nouns(m_mgr, node.NodeID, QString(), nullptr, LengthUnitOf(node));
    nouns.SetDoxCache(m_cache.get());
    CRFmla fmla(&nouns);
    CRErrorSet errors;
    if (!fmla.Parse(node.Fmla, errors)) {
        parseFailed = true;
        return true;
    }
    text = EvalInto(fmla, node);
    return true;
}

// Skips the database write when the text is unchanged, unless the caller insists.
void CSbvItemCalc::WriteValue(const CSbvItemNode& node, const QString& text, bool always)
{
    if (always || text != node.Value)
        m_mgr->SetItemNodeValue(node.NodeID, text);
}

void CSbvItemCalc::WriteValue(const QString& id, const QString& text) { m_mgr->SetItemNodeValue(id, text); }

// Works in three steps: collect the users from the stored ItemUser rows, group them into
// components, then compute the components in order. It reads those rows but does not rebuild them,
// so they must already match the formulas.
void CSbvItemCalc::CalcItem(const QString& itemId)
{
    m_states.clear();
    if (!m_mgr || !m_mgr->IsOpen())
        return;
    // Every item that uses the start item, directly or through others.
    RUseGraph graph;
    graph.Add(itemId);
    // The ID list is also the work queue and grows while the loop runs. It ends even with loops
    // among the items, since Add returns the existing number for a known ID.
    for (int i = 0; i < int(graph.ids.size()); ++i) {
        std::vector<std::unique_ptr<CSbvItemUser>> rows;
        m_mgr->ListItemUsers(graph.ids[i], rows);
        for (const auto& row : rows) {
            const int to = graph.Add(row->UserID);
            graph.users[size_t(i)].push_back({to, row->ValFlag != 0});
            graph.inputs[size_t(to)].push_back({i, row->ValFlag != 0});
        }
    }
    // Each item once, after every item it uses: a diamond of uses computes its far end once.
    const QString loop = QString::fromLatin1(kFmlaLoopText);
    const QString invRef = QString::fromLatin1(kInvRefText);
    const int n = int(graph.ids.size());
    std::vector<QString> marker(static_cast<size_t>(n));  // what the item passes to those that read its value
    std::vector<bool> reached(size_t(n), false);
    std::vector<int> compOf(size_t(n), -1);
    const std::vector<std::vector<int>> comps = Components(graph);
    for (size_t c = 0; c < comps.size(); ++c) {
        for (int v : comps[c])
            compOf[size_t(v)] = int(c);
    }
    for (size_t c = 0; c < comps.size(); ++c) {
        const std::vector<int>& comp = comps[c];
        // An item read through a missing item is not reached.
        bool isReached = false;
        for (int v : comp) {
            // Number 0 is the start item. The other items need a reached input from an earlier
            // component; its flag is final by now because inputs come first.
            if (v == 0)
                isReached = true;
            for (const auto& in : graph.inputs[size_t(v)]) {
                if (compOf[size_t(in.to)] != int(c) && reached[size_t(in.to)])
                    isReached = true;
            }
        }
        if (!isReached)
            continue;
        // More than one item in a component means that they use each other in a circle. No order
        // could compute them, so all of them get the loop marker.
        if (comp.size() > 1) {
            for (int v : comp) {
                reached[size_t(v)] = true;
                marker[size_t(v)] = loop;
                WriteValue(graph.ids[v], loop);
            }
            continue;
        }
        const int v = comp.front();
        CSbvItemNode node;
        // A missing item stays unreached, so items that depend on the start item solely through it
        // keep their values.
        if (!m_mgr->GetItemNode(graph.ids[v], 0, &node))
            continue;
        reached[size_t(v)] = true;
        QString passed;
        for (const auto& in : graph.inputs[size_t(v)]) {
            // A marker passes only along edges that read the value; a user of the measurements is
            // still computed. The first marked input decides.
            if (in.value && !marker[size_t(in.to)].isEmpty()) {
                passed = marker[size_t(in.to)] == loop ? loop : invRef;
                break;
            }
        }
        if (!passed.isEmpty()) {
            marker[size_t(v)] = passed;
            WriteValue(node, passed, true);
            continue;
        }
        QString text;
        bool parseFailed = false;
        // The item has no computed value but counts as reached, so its users are still computed.
        if (!ComputeOwnValue(node, text, parseFailed))
            continue;
        // The item shows the invalid-formula text while its users get the invalid-reference one.
        // If A does not parse, B reads A and C reads B, then A gets the first text and B and C the
        // second.
        if (parseFailed) {
            text = QString::fromLatin1(kInvFmlaDownText);
            marker[size_t(v)] = invRef;
        }
        WriteValue(node, text, false);
    }
    m_states.clear();
}

void CSbvItemCalc::CalcItemInputs(const QString& itemId)
{
    // States hold for one run. They are cleared on both ends so that a later run computes
    // everything anew.
    m_states.clear();
    if (m_mgr && m_mgr->IsOpen())
        CalcWithInputs(itemId, 0);
    m_states.clear();
}

// Depth-first: the item is marked, the items it reads are computed and stored, and its own formula
// is evaluated last. The state map is shared by the whole run, so an item used from several places
// is computed once.
void CSbvItemCalc::CalcWithInputs(const QString& id, int depth)
{
    switch (GetState(id)) {
    // Meeting an item that is still being computed means that the chain came back to it. It is
    // only flagged here; the outer call for that item writes the loop text when it gets control
    // back.
    case Computing: SetState(id, Looped); return;
    case Looped: WriteValue(id, QString::fromLatin1(kFmlaLoopText)); return;
    case Invalid: WriteValue(id, QString::fromLatin1(kInvFmlaUpText)); return;
    case Computed: return;
    default: break;
    }
    CSbvItemNode node;
    if (!m_mgr->GetItemNode(id, 0, &node))
        return;
    if (node.DataType != ItemTypeFormula) {
        QString text;
        bool parseFailed = false;
        const bool computed = ComputeOwnValue(node, text, parseFailed);
        // Set even when nothing was computed, so that the item is not loaded again in this run.
        SetState(id, Computed);
        if (computed)
            WriteValue(node, text, false);
        return;
    }
    CSbvItemNodeNFact nouns(m_mgr, node.NodeID, QString(), nullptr, LengthUnitOf(node));
    nouns.SetDoxCache(m_cache.get());
    CRFmla fmla(&nouns);
    CRErrorSet errors;
    if (!fmla.Parse(node.Fmla, errors)) {
        // The dependency rows stay as they were.
        SetState(id, Invalid);
        WriteValue(node, QString::fromLatin1(kInvFmlaUpText), false);
        return;
    }
    // Has to be set before the references are followed, since a loop is recognised by this state.
    SetState(id, Computing);
    int pos = 0, dox = 0, all = 0;
    QString ref;
    while (NextItemToken(fmla, pos, ref, dox, all)) {
        // Such a reference is not followed as a value input, just as its ItemUser row gets no
        // ValFlag.
        if (dox)
            continue;
        // A chain of references this deep is taken for a loop.
        if (depth + 1 >= kMaxDepth)
            SetState(id, Looped);
        else
            CalcWithInputs(ref, depth + 1);
    }
    QString text;
    // Read again because the calls above, or the depth limit, may have changed the state from
    // Computing to Looped.
    switch (GetState(id)) {
    case Invalid: text = QString::fromLatin1(kInvFmlaUpText); break;
    case Looped: text = QString::fromLatin1(kFmlaLoopText); break;
    default:
        text = EvalInto(fmla, node);
        SetState(id, Computed);
        break;
    }
    // Reached only with a formula that parsed, so the old rows are replaced by its current
    // references, also when the item is in a loop.
    RebuildItemUsers(node, false);
    WriteValue(node, text, false);
}

// Children come before their container. States carry over between the branches, so an item already
// computed as someone's input is not evaluated again.
void CSbvItemCalc::CalcTree(const QString& id, int depth)
{
    QStringList children;
    m_mgr->ListChildNodeIds(id, children);
    // A corrupt container chain with a cycle ends at the depth every tree walk stops at.
    if (depth < kMaxTreeDepth) {
        for (const QString& child : children)
            CalcTree(child, depth + 1);
    }
    CalcWithInputs(id, 0);
}

void CSbvItemCalc::CalcSubtree(const QString& itemId)
{
    m_states.clear();
    if (m_mgr && m_mgr->IsOpen())
        CalcTree(itemId, 0);
    m_states.clear();
}

void CSbvItemCalc::CalcChildren(const QString& itemId)
{
    m_states.clear();
    if (m_mgr && m_mgr->IsOpen()) {
        QStringList children;
        m_mgr->ListChildNodeIds(itemId, children);
        // Starts at depth 1, the depth the children have in CalcSubtree. The item itself is
        // computed only if something below reads its value.
        for (const QString& child : children)
            CalcTree(child, 1);
    }
    m_states.clear();
}

void CSbvItemCalc::RebuildItemUsers(const CSbvItemNode& node, bool keepOld)
{
    if (!m_mgr || !m_mgr->IsOpen())
        return;
    // Deletion comes before the type test, so an item that is no longer a formula loses its rows.
    // It also comes before parsing: a formula that does not parse ends up without rows unless
    // keepOld is set.
    if (!keepOld)
        m_mgr->DeleteItemUsersByUser(node.NodeID);
    if (node.DataType != ItemTypeFormula)
        return;
    CSbvItemNodeNFact nouns(m_mgr, node.NodeID, QString(), nullptr, LengthUnitOf(node));
    nouns.SetDoxCache(m_cache.get());
    CRFmla fmla(&nouns);
    CRErrorSet errors;
    if (!fmla.Parse(node.Fmla, errors))
        return;
    int pos = 0, dox = 0, all = 0;
    QString ref;
    while (NextItemToken(fmla, pos, ref, dox, all)) {
        // An item that refers to itself gets no row for that.
        if (ref == node.NodeID)
            continue;
        CSbvItemUser user;
        user.ItemID = ref;
        user.UserID = node.NodeID;
        user.AllFlag = all;
        user.DoxFlag = dox;
        // The opposite of DoxFlag. CalcItem reads it to decide whether a marker passes from the
        // used item to this one.
        user.ValFlag = dox ? 0 : 1;
        m_mgr->SetItemUser(user);
    }
}

// Puts the result into the caller's node and leaves storing it to the caller; the ItemUser rows,
// however, are written to the store at once. If the formula does not parse, the node keeps its
// value.
void CSbvItemCalc::EvalFmla(CSbvItemNode& node, bool keepUsers)
{
    if (!m_mgr || !m_mgr->IsOpen() || node.DataType != ItemTypeFormula)
        return;
    CSbvItemNodeNFact nouns(m_mgr, node.NodeID, QString(), nullptr, LengthUnitOf(node));
    nouns.SetDoxCache(m_cache.get());
    CRFmla fmla(&nouns);
    CRErrorSet errors;
    if (fmla.Parse(node.Fmla, errors))
        node.Value = EvalInto(fmla, node);
    RebuildItemUsers(node, keepUsers);
}
