// Item references in worksheet formulas: the noun factory that resolves operands such as
// Up.Area, {05}.{02} or Project.{02}.Count to item-reference tokens.
#pragma once

#include "data/formula/FmlaNFact.h"

#include <memory>
#include <optional>

class CSbvDoxCacheMapX;
class CSbvItemNode;
class RItemStore;

// One resolved operand: a quantity (or the value) of an item, read when evaluated.
class CSbvItemNodeTok : public CRFmlaTokNoun {
public:
    // Quantity kinds: 0 the item's value, 1 area, 2 count, 4 length, 5 perimeter, 6 the named
    // extension variable. Values and quantities are read through the store (not owned; none
    // reads nothing).
    CSbvItemNodeTok(RItemStore* store, const QString& operand, const QString& targetId, int reserved, int relative,
                    int kind, const QString& varName, void* extInst, int valueType);

    // Without a quantity source the result is 0 and the formula is told its value is empty.
    void Eval(CRFmla& fmla, int& index, CRVar& result) override;
    QString GetText() const override { return m_operand; }
    // The sum over the token's items (its target) of each one's quantity of that kind, through
    // the extension instance when the token has one, else from the measurements assigned to
    // it; none when no item has a quantity source.
    std::optional<double> SumQuantity(int kind) const;

    int GetKind() const { return m_kind; }
    int IsRelative() const { return m_relative; }
    const QString& GetTargetId() const { return m_targetId; }
    const QString& GetVarName() const { return m_varName; }
    int GetValueType() const { return m_valueType; }
    // The measurements of one recomputation, read once (not owned).
    void SetDoxCache(CSbvDoxCacheMapX* cache) { m_cache = cache; }

private:
    RItemStore* m_store;
    CSbvDoxCacheMapX* m_cache = nullptr;
    int m_kind;
    int m_valueType;
    int m_reserved;
    int m_relative;
    QString m_varName;
    QString m_operand;
    QString m_targetId;
    void* m_extInst;
};

class CSbvItemNodeNFact : public CRFmlaNounFactory {
public:
    // The items are read through the store (not owned; none resolves no item). ownId: the
    // formula's item (empty before it is stored); startId: its container when an editor works
    // on the item, empty for the calculator; valueType: the length unit that goes with the
    // item's base unit, handed to every token.
    CSbvItemNodeNFact(RItemStore* store, const QString& ownId, const QString& startId, void* extInst, int valueType);

    std::unique_ptr<CRFmlaTokNoun> MakeNoun(const QString& name, int& code, QString& message) override;

    // After a failed operand: the node it had reached (a blank node of level -1 for the
    // project), the rest of the operand and what may follow; 0 when it reached nothing.
    int GetFmlaContextNode(CSbvItemNode& node, QString& rest, int& complFlags);

    void SetMemberText(const QString& fallbackId) { m_fallbackId = fallbackId; }
    // Handed to every token: the measurements of one recomputation, read once (not owned).
    void SetDoxCache(CSbvDoxCacheMapX* cache) { m_cache = cache; }
    const QString& GetResolvedId() const { return m_resolvedId; }
    const QString& GetRestText() const { return m_rest; }
    int GetComplFlags() const { return m_complFlags; }
    int IsAtProject() const { return m_atProject; }

private:
    RItemStore* m_store;
    CSbvDoxCacheMapX* m_cache = nullptr;
    int m_valueType;
    int m_complFlags = 0;
    int m_atProject = 0;
    QString m_fallbackId;
    QString m_startId;
    QString m_resolvedId;
    QString m_rest;
    QString m_ownId;
    void* m_extInst;
};
