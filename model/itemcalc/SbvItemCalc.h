// The worksheet item calculator: recomputes item values (sums of assigned measurements,
// formula results) and writes them to the project database, following dependencies upstream
// and downstream, marking loops and invalid formulas, and keeping the ItemUser rows.
#pragma once

#include <QHash>
#include <QString>

#include <memory>

class CRFmla;
class CSbvDoxCacheMapX;
class CSbvItemNode;
class RItemCalcStore;

// Value texts the calculator writes instead of a value.
inline constexpr char kFmlaLoopText[] = "#FMLA_LOOP#";
inline constexpr char kInvFmlaUpText[] = "#INV_FMLA#";
inline constexpr char kInvFmlaDownText[] = "#INV_FMLA!";
inline constexpr char kInvRefText[] = "#INV_REF!";

class CSbvItemCalc {
public:
    // Formula references deeper than this count as a loop.
    static constexpr int kMaxDepth = 512;

    // Reads and writes the items through the store (not owned).
    explicit CSbvItemCalc(RItemCalcStore& store);
    ~CSbvItemCalc();
    CSbvItemCalc(const CSbvItemCalc&) = delete;
    CSbvItemCalc& operator=(const CSbvItemCalc&) = delete;

    // The item and everything that uses it, each computed once, in dependency order.
    void CalcItem(const QString& itemId);
    // The item after the items its formula uses.
    void CalcItemInputs(const QString& itemId);
    // The item's subtree, children before their parent.
    void CalcSubtree(const QString& itemId);
    // Every descendant, not the item itself (a project ID computes the whole worksheet).
    void CalcChildren(const QString& itemId);
    // The ItemUser rows of a formula item from its formula (the old ones deleted unless kept).
    void RebuildItemUsers(const CSbvItemNode& node, bool keepOld);
    // A formula item's value into the node (not stored), and its ItemUser rows.
    void EvalFmla(CSbvItemNode& node, bool keepUsers);

private:
    enum State : int { NotVisited = 0, Computed = 1, Computing = 2, Looped = 3, Invalid = 4 };

    int GetState(const QString& id) const { return m_states.value(id, NotVisited); }
    void SetState(const QString& id, int state);
    void CalcWithInputs(const QString& id, int depth);
    void CalcTree(const QString& id, int depth);
    // The item's own value: a sum for numeric types, a formula's result; false for other
    // types. parseFailed tells a formula that does not parse.
    bool ComputeOwnValue(const CSbvItemNode& node, QString& text, bool& parseFailed);
    // Writes the text when it differs from the stored value (or always when asked).
    void WriteValue(const CSbvItemNode& node, const QString& text, bool always);
    void WriteValue(const QString& id, const QString& text);
    QString EvalInto(CRFmla& fmla, const CSbvItemNode& node);
    int LengthUnitOf(const CSbvItemNode& node) const;

    RItemCalcStore* m_mgr;  // not owned
    QHash<QString, int> m_states;
    std::unique_ptr<CSbvDoxCacheMapX> m_cache;
};

// The next worksheet-item token of a parsed formula from pos: 1 with the referenced item, the
// measurement and all flags and pos behind the token; 0 with pos at the end.
int NextItemToken(const CRFmla& fmla, int& pos, QString& itemId, int& doxFlag, int& allFlag);
