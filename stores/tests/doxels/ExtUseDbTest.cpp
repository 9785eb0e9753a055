// Where a standard extension is still in use over the projects' measurements and worksheet
// items, and the rewrite of takeoffs whose template changed.
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/tests/ExtTestUtil.h"
#include "model/projects/SbvItemNode.h"
#include "model/records/Trace.h"
#include "foundation/tests/WalkProgress.h"
#include "stores/tests/doxels/DoxDbEnv.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Area2 depends on the measured area through its formula, so a stored result goes out of date as
// soon as the formula is changed. The resave test relies on this.
std::unique_ptr<RTestFmlaStd> WallStd()
{
    auto wall = std::make_unique<RTestFmlaStd>(QStringLiteral("WALL"));
    wall->AddVar(QStringLiteral("Height"), CSbvExtVarInfo::Number, 0);
    wall->AddVar(QStringLiteral("Area2"), CSbvExtVarInfo::Formula, 0, QStringLiteral("Area * 2"));
    return wall;
}

// A stored area on drawing 5.1, with the trace of that extension (none: no trace at all).
QString AddArea(CSbvProjDBMgr& mgr, const QString& extId, const QString& traceDesc = QStringLiteral("Wall, outer"))
{
    CSbvDoxTko tko;
    tko.SetDwgID(QStringLiteral("5.1"));
    // A right triangle with legs of 40 and 30, so the area is not zero and results computed from
    // it can be told apart.
    for (const POINT& p : {POINT{0, 0}, POINT{40, 0}, POINT{40, 30}})
        tko.AddPt(p.x, p.y, false);
    // A null string and an empty one mean different things here: QString() stores no trace, while
    // an empty literal stores a trace without an extension. Testing isEmpty instead would merge
    // the two cases.
    if (!extId.isNull()) {
        CRTrace trace = MakeTrace(CRTrace::Area, true);
        trace.Desc = traceDesc;
        trace.SetExtID(extId);
        tko.SetTrace(trace, nullptr);
    }
    QString error;
    // The ID has to exist before the row is added, and the && skips AddDox when no ID was given.
    EXPECT_TRUE(mgr.NewDoxId(tko) && mgr.AddDox(tko, error)) << qPrintable(error);
    return tko.GetOwnID();
}

// Serves as a fingerprint of the row: it stays the same when identical contents are written again.
// A row that cannot be loaded gives an empty array, so a caller should check for that before
// comparing two versions.
QByteArray StoredVersion(CSbvProjDBMgr& mgr, const QString& id)
{
    std::unique_ptr<CSbvDox> dox = mgr.LoadDox(id, 0, 0);
    return dox ? dox->GetRowVersion() : QByteArray();
}

}  // namespace

TEST_P(DoxDbTest, TheMeasurementUsingAnExtensionIsNamedWhileTheWalkShowsItsProgress)
{
    RTestStdScope scope(WallStd());
    // Of the 30 rows one, number 17, uses WALL, the ten multiples of 3 have no trace and the other
    // 19 have a trace without an extension. The walk must get past both harmless kinds before it
    // finds the match.
    for (int i = 0; i < 30; ++i)
        AddArea(*m_mgr, i == 17 ? QStringLiteral("WALL") : i % 3 == 0 ? QString() : QStringLiteral(""));
    RWalkProgress progress;
    // A panel reading the project while the window pumps moves the table the walk is on.
    progress.duringPump = [this] {
        std::vector<std::unique_ptr<CSbvDox>> doxs;
        m_mgr->ListProjDoxes(QStringLiteral("5"), doxs, QString(), false);
    };
    QString message;
    ASSERT_EQ(m_mgr->FindDoxUsingExt(QStringLiteral("WALL"), &progress, message), 1);
    EXPECT_EQ(message, QStringLiteral("Extension used by measurement \"Wall, outer\"\nin project \"Project 5\""));
    ASSERT_GT(progress.shown.size(), 3u);
    for (size_t i = 1; i < progress.shown.size(); ++i)
        EXPECT_GT(progress.shown[i], progress.shown[i - 1]) << "each percentage is shown once";

    // The hit above filled the message, so it is emptied to show that a search without a result
    // writes nothing.
    message.clear();
    EXPECT_EQ(m_mgr->FindDoxUsingExt(QStringLiteral("ROOF"), &progress, message), 0);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(m_mgr->FindDoxUsingExt(QStringLiteral("wall"), nullptr, message), 0) << "IDs compare exactly";

    // Cancelled before the row that uses it: nothing is reported.
    RWalkProgress cancelled;
    cancelled.cancel = true;
    message.clear();
    // Cancelling returns the same 0 as finding no use, so the return value alone does not tell a
    // caller that the extension is free.
    EXPECT_EQ(m_mgr->FindDoxUsingExt(QStringLiteral("WALL"), &cancelled, message), 0);
    EXPECT_TRUE(message.isEmpty());
}

TEST_P(DoxDbTest, TheWorksheetItemUsingAnExtensionIsNamedWithItsFullCode)
{
    CSbvItemBrkdnPtrArray levels;
    for (const char sep : {'-', '.'}) {
        auto level = std::make_unique<CSbvItemBrkdn>();
        // The size is read before the push, so the levels are named 0 and 1. Level 0 is followed
        // by a dash and level 1 by a dot, which is how 03, 20 and 15 become 03-20.15.
        level->Level = QString::number(levels.size());
        level->Separator = QLatin1Char(sep);
        levels.push_back(std::move(level));
    }
    m_mgr->SaveItemBrkdns(levels);
    AddProject(QStringLiteral("6"), QStringLiteral("Annex"));
    // Items of the top level take the project's ID as their parent. The returned NodeID is filled
    // in by AddItemNode and serves as the parent of the next level, so parents have to be added
    // first.
    auto add = [this](const QString& projId, const QString& parent, const char* code, int level, const char* ext) {
        CSbvItemNode node;
        node.ContID = parent;
        node.BrkdnCode = QString::fromLatin1(code);
        node.Level = level;
        node.Desc = QStringLiteral("Item ") + node.BrkdnCode;
        node.StdExtID = QString::fromLatin1(ext);
        QString error;
        EXPECT_EQ(m_mgr->AddItemNode(projId, node, &error), 1) << qPrintable(error);
        return node.NodeID;
    };
    const QString top = add(QStringLiteral("5"), QStringLiteral("5"), "03", 0, "");
    const QString mid = add(QStringLiteral("5"), top, "20", 1, "");
    add(QStringLiteral("5"), mid, "10", 2, "");
    // The inner call runs first as an argument and creates item 05, under which 12 is then stored.
    add(QStringLiteral("6"), add(QStringLiteral("6"), QStringLiteral("6"), "05", 0, ""), "12", 1, "JOIST");
    add(QStringLiteral("5"), mid, "15", 2, "WALL");

    QString message;
    RWalkProgress progress;
    ASSERT_EQ(m_mgr->FindExtensionUse(QStringLiteral("WALL"), &progress, message), 1);
    EXPECT_EQ(message, QStringLiteral("Extension used by item node:\n    Proj: Project 5\n    Code: 03-20.15\n"
                                      "    Desc: Item 15"));
    EXPECT_FALSE(progress.shown.empty());
    ASSERT_EQ(m_mgr->FindExtensionUse(QStringLiteral("JOIST"), nullptr, message), 1);
    EXPECT_EQ(message, QStringLiteral("Extension used by item node:\n    Proj: Annex\n    Code: 05-12\n    Desc: Item 12"));
    message.clear();
    EXPECT_EQ(m_mgr->FindExtensionUse(QStringLiteral("ROOF"), nullptr, message), 0);
    EXPECT_EQ(m_mgr->FindExtensionUse(QString(), nullptr, message), 0) << "an item without an extension uses none";
    EXPECT_TRUE(message.isEmpty());
    progress.cancel = true;
    EXPECT_EQ(m_mgr->FindExtensionUse(QStringLiteral("WALL"), &progress, message), 0);
}

TEST_P(DoxDbTest, ResavingRewritesOnlyTheTakeoffsWithAnInstanceWithTheirTemplatesResults)
{
    RTestStdScope scope(WallStd());
    const QString walled = AddArea(*m_mgr, QStringLiteral("WALL"));
    const QString plain = AddArea(*m_mgr, QString());
    AddProject(QStringLiteral("6"));
    const QByteArray walledBefore = StoredVersion(*m_mgr, walled);
    const QByteArray plainBefore = StoredVersion(*m_mgr, plain);
    // Two empty versions would compare equal, so the comparisons below mean something only if the
    // row was really loaded.
    ASSERT_FALSE(walledBefore.isEmpty());

    // The stored row still holds the results of the template as it was.
    static_cast<CSbvExtStdItemFmla&>(*scope->FindItem(QStringLiteral("Area2"))).Fmla = QStringLiteral("Area * 3");
    EXPECT_EQ(m_mgr->ResaveDwgTkos(QStringLiteral("6")), 0) << "another project's rows stay";
    EXPECT_EQ(StoredVersion(*m_mgr, walled), walledBefore);
    // One row is counted: the plain takeoff lies in the same project but has no instance to
    // compute again.
    EXPECT_EQ(m_mgr->ResaveDwgTkos(QStringLiteral("5")), 1);
    const QByteArray walledAfter = StoredVersion(*m_mgr, walled);
    EXPECT_NE(walledAfter, walledBefore) << "the new results are stored";
    EXPECT_EQ(StoredVersion(*m_mgr, plain), plainBefore) << "a takeoff without an instance is not rewritten";
    std::unique_ptr<CSbvDox> back = m_mgr->LoadDox(walled, 0, 3);
    ASSERT_TRUE(back && back->IsTko());
    double area = 0, area2 = 0;
    auto& tko = static_cast<CSbvDoxTko&>(*back);
    tko.GetExtVarValue(QStringLiteral("Area2"), nullptr, &area2, true);
    area = tko.GetArea();
    EXPECT_GT(area, 0);
    // Compared with the area as loaded and not with a fixed number, so the check does not depend
    // on the drawing's scale. The old formula would give twice the area.
    EXPECT_DOUBLE_EQ(area2, area * 3);

    // Once stored, a second pass writes the same row again.
    EXPECT_EQ(m_mgr->ResaveDwgTkos(QStringLiteral("5")), 1);
    // The pass still counts one row although its version is unchanged, so the count tells of rows
    // written, not of rows that differ.
    EXPECT_EQ(StoredVersion(*m_mgr, walled), walledAfter);
}
