// Item references in worksheet formulas: operands resolved along the item tree, their errors
// and what the editor may offer after a failed one, and formulas that see changed values.
#include "stores/tests/cases/ProjDbEnv.h"

#include "foundation/ErrorSet.h"
#include "data/formula/Fmla.h"
#include "foundation/Var.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "model/projects/SbvDoxAsn.h"
#include "model/projects/SbvItemNode.h"
#include "model/projects/SbvItemNodeNFact.h"

namespace {

// Project 5: 01 (5.4) holds 03 (5.9, the formula's item) and 07 (5.21); 03 holds 05 (5.20,
// a number) and an item coded Studs (5.22). 03's trace names extension X1.
void AddTree(const std::function<int(CSbvProjDBMgr::Table, std::initializer_list<QPair<const char*, QString>>)>& add)
{
    struct Row {
        const char *id, *cont, *level, *code, *type, *value;
    };
    // Containers come before their contents. The top item hangs on project 5 itself at level 0,
    // and each step down adds one to the level.
    for (const Row r : {Row{"5.4", "5", "0", "01", "", ""}, Row{"5.9", "5.4", "1", "03", "F", ""},
                        Row{"5.21", "5.4", "1", "07", "N", "2"}, Row{"5.20", "5.9", "2", "05", "N", "12"},
                        Row{"5.22", "5.9", "2", "Studs", "N", "1"}}) {
        // Only the formula's item carries a trace; the X1 in it is the extension name that the
        // operand case's hook answers to.
        const QString trace = QLatin1String(r.id) == QLatin1String("5.9")
                                  ? QStringLiteral("1,0,0x0,,0,1,0x0,0,0,W_,0x0,,,0,X1")
                                  : QString();
        ASSERT_EQ(add(CSbvProjDBMgr::ItemNode, {{"NodeID", QString::fromLatin1(r.id)}, {"ContID", QString::fromLatin1(r.cont)},
                                                {"Level", QString::fromLatin1(r.level)}, {"BrkdnCode", QString::fromLatin1(r.code)},
                                                {"DataType", QString::fromLatin1(r.type)}, {"Value", QString::fromLatin1(r.value)},
                                                {"Trace", trace}}),
                  0);
    }
}

}  // namespace

// Each operand is resolved from item 5.9. A good one must yield a token with the right kind,
// target and relative mark; a bad one must yield no token, code 1 and the exact message.
TEST_P(ProjDbTest, OperandsResolveAlongTheItemTree)
{
    // AddRow is a protected member, out of reach for the free function AddTree, so the case wraps
    // it in a lambda.
    AddTree([this](CSbvProjDBMgr::Table t, std::initializer_list<QPair<const char*, QString>> f) { return AddRow(t, f); });
    RProjDBHooks hooks;
    // Makes "Studs" a variable of extension X1. Item 5.22 below 5.9 has the same code, yet the
    // bare word must resolve to the variable on 5.9 itself, because item codes are written in
    // braces.
    hooks.hasExtVariable = [](const QString& ext, const QString& name) { return ext == "X1" && name == "Studs"; };
    m_mgr->SetHooks(hooks);
    struct Case {
        const char* operand;
        int kind;  // -1: an error
        const char* target;
        int relative;
        const char* message;
    };
    // Worked from 5.9: "Up.{07}" climbs to 5.4 and goes down to 5.21, while "Up.{03}" climbs to
    // 5.4 and comes back to 5.9, which is refused as self reference. "Up.Up" reaches project 5,
    // which cannot be referenced, and a third "Up" has nowhere to go. Operands ending in a braced
    // item are not relative; those ending in a quantity or variable are.
    const Case cases[] = {
        {"Area", 1, "5.9", 1, ""},
        {"AREA", 1, "5.9", 1, ""},
        {"Up.Count", 2, "5.4", 1, ""},
        {"Project.{01}", 0, "5.4", 0, ""},
        {"Up.{07}", 0, "5.21", 0, ""},
        {"{05}", 0, "5.20", 0, ""},
        {"Perim", 5, "5.9", 1, ""},
        {"perimeter", 5, "5.9", 1, ""},
        {"Studs", 6, "5.9", 1, ""},
        {"Up.Up", -1, "", 0, "The \"Project\" cannot be referenced"},
        {"Up.Up.Up", -1, "", 0, "In \"Up.Up.Up\", \"Up\" goes beyond the Project item"},
        {"Project", -1, "", 0, "The \"Project\" cannot be referenced"},
        {"Project.Area", -1, "", 0, "The \"Project\" cannot be referenced"},
        {"Up.Project", -1, "", 0, "In \"Up.Project\", \"Project\" can only be to start"},
        {"{05}.Up", -1, "", 0, "In \"{05}.Up\", \"Up\" can only be used (multiple times) to start the operand"},
        {"Up.{03}", -1, "", 0, "In \"Up.{03}\", Self referencing not allowed"},
        {"Area.Up", -1, "", 0, "In \"Area.Up\", \"Area\" must be at the end of the operand"},
        {"All", -1, "", 0, "In \"All\", \"All\" is not supported yet"},
        {"{99}", -1, "", 0, "In \"{99}\", Item \"99\" doesn't exist"},
        {"Up..Area", -1, "", 0, "\"Up..Area\" isn't a valid operand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operand);
        // A new fact for each operand keeps a failed one from affecting the next.
        CSbvItemNodeNFact fact(m_mgr, QStringLiteral("5.9"), {}, nullptr, 2);
        int code = 0;
        QString message;
        std::unique_ptr<CRFmlaTokNoun> tok = fact.MakeNoun(QString::fromLatin1(c.operand), code, message);
        if (c.kind < 0) {
            EXPECT_FALSE(tok);
            EXPECT_EQ(code, 1);
            EXPECT_EQ(message, QLatin1String(c.message));
            continue;
        }
        ASSERT_TRUE(tok) << qPrintable(message);
        // The cast is unchecked and relies on this fact making tokens of that type; tok keeps the
        // ownership.
        auto* item = static_cast<CSbvItemNodeTok*>(tok.get());
        EXPECT_EQ(item->GetKind(), c.kind);
        EXPECT_EQ(item->GetTargetId(), QLatin1String(c.target));
        EXPECT_EQ(item->IsRelative(), c.relative);
        // The token keeps the operand as typed, so "AREA" stays in capitals although it resolves
        // just like "Area".
        EXPECT_EQ(item->GetText(), QLatin1String(c.operand));
        EXPECT_EQ(item->GetValueType(), 2);
    }
}

// The same fact is used for both failures, so the second also shows that the stopping place is
// replaced and not kept from the first.
TEST_P(ProjDbTest, AFailedOperandTellsTheEditorWhereItStopped)
{
    AddTree([this](CSbvProjDBMgr::Table t, std::initializer_list<QPair<const char*, QString>> f) { return AddRow(t, f); });
    CSbvItemNodeNFact fact(m_mgr, QStringLiteral("5.9"), {}, nullptr, 2);
    int code = 0;
    QString message;
    // "{05}" resolves to 5.20, which has no item 99, so the search stops there and the rest begins
    // with the dot.
    EXPECT_FALSE(fact.MakeNoun(QStringLiteral("{05}.{99}"), code, message));
    CSbvItemNode node;
    QString rest;
    int flags = 0;
    ASSERT_EQ(fact.GetFmlaContextNode(node, rest, flags), 1);
    EXPECT_EQ(node.NodeID, QLatin1String("5.20"));
    EXPECT_EQ(rest, QLatin1String(".{99}"));
    EXPECT_EQ(flags, 7);
    EXPECT_FALSE(fact.MakeNoun(QStringLiteral("Up.Up.Cost"), code, message));
    ASSERT_EQ(fact.GetFmlaContextNode(node, rest, flags), 1);
    EXPECT_EQ(node.NodeID, QLatin1String("5"));
    // The project stands one level above the top items, whose level is 0.
    EXPECT_EQ(node.Level, -1);
    // Stopping on the project gives the flags of the first failure plus 16.
    EXPECT_EQ(flags, 7 + 16);
}

TEST_P(ProjDbTest, FormulasSeeTheQuantitiesAndValuesOfTheItemsTheyName)
{
    AddTree([this](CSbvProjDBMgr::Table t, std::initializer_list<QPair<const char*, QString>> f) { return AddRow(t, f); });
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("5.1")}, {"ProjID", QStringLiteral("5")}}), 0);
    // Item 01 (5.4) counts the points of the measurements assigned to it.
    CSbvDoxTko tko;
    tko.SetID(QStringLiteral("5.100"));
    tko.SetDwgID(QStringLiteral("5.1"));
    CRTrace trace;
    trace.SetDefaults();
    trace.DataTypes[0] = CRTrace::Count;
    tko.SetTrace(trace, nullptr);
    // Three points, at x = 0, 10 and 20, so the count for item 5.4 starts at 3.
    for (int i = 0; i < 3; ++i)
        tko.AddPt(10 * i, 0, false);
    QString error;
    ASSERT_EQ(m_mgr->AddDox(tko, error), 1) << qPrintable(error);
    ASSERT_EQ(m_mgr->AddDoxAsn(CSbvDoxAsn(QStringLiteral("5.4"), tko.GetOwnID(), {}, -1), error), 1) << qPrintable(error);
    // Makes a new fact and formula on each call, so nothing from an earlier evaluation is reused.
    // The parse is checked without a fatal assertion because the lambda returns a value.
    auto evaluate = [this](const QString& text) {
        CSbvItemNodeNFact fact(m_mgr, QStringLiteral("5.9"), {}, nullptr, 2);
        CRFmla fmla(&fact);
        CRErrorSet errors;
        EXPECT_EQ(fmla.Parse(text, errors), 1) << qPrintable(errors.GetErrorText(0));
        CRVar result;
        fmla.Evaluate(result);
        result.ChangeType(CRVar::Number);
        return result.GetDouble();
    };
    // Up.Count is 3 and item 05 holds 12, which makes 15; the product below is 2 * 12 = 24.
    EXPECT_EQ(evaluate(QStringLiteral("Up.Count + {05}")), 15);
    EXPECT_EQ(evaluate(QStringLiteral("Up.{07} * {05}")), 24);
    // A formula is parsed again to see new values.
    tko.AddPt(40, 0, false);
    ASSERT_EQ(m_mgr->UpdateDox(tko, error), 1) << qPrintable(error);
    ASSERT_EQ(m_mgr->SetItemNodeValue(QStringLiteral("5.20"), QStringLiteral("20")), 1);
    // Now 4 points + 20 = 24. It equals the product above only by chance; with the old values this
    // sum would still be 15.
    EXPECT_EQ(evaluate(QStringLiteral("Up.Count + {05}")), 24);
    CSbvItemNodeNFact fact(m_mgr, QStringLiteral("5.9"), {}, nullptr, 2);
    CRFmla fmla(&fact);
    CRErrorSet errors;
    // One unknown name is enough to refuse the whole formula at parsing, even though "{05}"
    // resolves.
    EXPECT_EQ(fmla.Parse(QStringLiteral("{05} + Up.Nothing"), errors), 0);
}
