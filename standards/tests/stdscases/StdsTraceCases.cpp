// The standard-trace operations: the traces a new standards database starts with, lists with
// their filters, finds, deletes with their messages, and the extension use check with its
// progress window.
#include "standards/tests/stdscases/StdsDbEnv.h"

#include "data/DataLayer.h"
#include "foundation/tests/WalkProgress.h"
#include "model/records/PtSymLib.h"
#include "model/records/Trace.h"
#include "model/records/TraceNode.h"

#include <vector>

namespace {

// Exercises the stored traces of the standards database: the initial set, filtered lists,
// rewriting and deleting, and the search for a trace that uses an extension. MakeTrace supplies
// the rows, and Descs reduces a list to descriptions so that its order is checked too. The editing
// cases load a trace together with its row, and in two of them a second process then changes the
// same table. The edit is applied with the loaded row as Earlier, so its outcome depends on
// whether that row still matches what is stored.
const QStringList kQuick = {"Area", "Count", "Length", "Perimeter"};

QStringList Descs(const CRTracePtrArray& traces)
{
    QStringList out;
    for (const auto& t : traces)
        out << t->Desc;
    return out;
}

// SetDefaults has to run first, or it could overwrite the values given here. DataTypes[0] is the
// entry that the list filter compares, and a trace counts as an extension trace once its ExtID is
// filled.
CRTrace MakeTrace(const QString& desc, int dataType, const QString& extId = {})
{
    CRTrace trace;
    trace.SetDefaults();
    trace.Desc = desc;
    trace.DataTypes[0] = dataType;
    trace.ExtID = extId;
    return trace;
}

TEST_P(StdsDbTest, ANewStandardsDatabaseGetsTheFourQuickTracesOnce)
{
    CRTracePtrArray traces;
    // True lets extension traces in and -1 switches the data type filter off, so this is the full
    // list. It is empty before AddInitialStdTraces: opening a new database adds no traces by
    // itself.
    m_stds.ListStdTraces(traces, true, -1);
    ASSERT_TRUE(traces.empty());
    m_stds.AddInitialStdTraces();
    m_stds.ListStdTraces(traces, true, -1);
    ASSERT_EQ(Descs(traces), kQuick);
    for (const auto& stored : traces) {
        SCOPED_TRACE(qPrintable(stored->Desc));
        CRTrace quick;
        // The expected trace is built from the description alone, so each stored trace is compared
        // with what SetQuickDefaults gives for its name.
        quick.SetQuickDefaults(stored->Desc);
        EXPECT_TRUE(stored->IsSame(quick, true));
        // PtStyle is an index into the symbol library, while PtSymID is the ID of the symbol at
        // that index; the two must name the same symbol.
        EXPECT_EQ(stored->PtSymID, CSbvPtSymLib::Get().GetIdByIndex(stored->PtStyle));
    }
    EXPECT_NE(CSbvPtSymLib::Get().FindByIndex(4), nullptr) << "the standard symbols came with them";

    // A user who deletes them keeps the database as it is.
    QString message;
    for (const QString& desc : kQuick)
        ASSERT_TRUE(m_stds.DeleteStdTrace(desc, message)) << qPrintable(message);
    // Closing and reopening makes the next call judge by what is stored and not by anything
    // remembered from the first one. An empty trace table alone must not bring the four traces
    // back.
    m_stds.Close();
    ASSERT_TRUE(m_stds.Open());
    m_stds.AddInitialStdTraces();
    m_stds.ListStdTraces(traces, true, -1);
    EXPECT_TRUE(traces.empty());
}

TEST_P(StdsDbTest, ADatabaseWithTracesOrSymbolsGetsNoInitialTraces)
{
    QString message;
    ASSERT_TRUE(m_stds.AddStdTrace(MakeTrace("Wall", CRTrace::Length), message));
    // One trace of any name is enough to hold the initial set back: the list stays at "Wall" and
    // does not grow to five.
    m_stds.AddInitialStdTraces();
    CRTracePtrArray traces;
    m_stds.ListStdTraces(traces, true, -1);
    EXPECT_EQ(Descs(traces), QStringList{"Wall"});
    ASSERT_TRUE(m_stds.DeleteStdTrace(QStringLiteral("Wall"), message));
    // The symbols of a database that was used, without any trace left.
    CSbvPtSymLib::Get();
    // Get was called for its effect only, and its result is dropped. With Wall deleted the trace
    // table is as empty as in a new database, so it is the symbols that must keep the four traces
    // out.
    m_stds.AddInitialStdTraces();
    m_stds.ListStdTraces(traces, true, -1);
    EXPECT_TRUE(traces.empty());
}

TEST_P(StdsDbTest, TraceListsLeaveOutExtensionTracesAndFilterByTheFirstDataType)
{
    QString message;
    // Door and door are both accepted, so descriptions that differ only in case are separate
    // traces. Floor is the only one with an extension ID.
    for (const CRTrace& t : {MakeTrace("Wall", CRTrace::Length), MakeTrace("Floor", CRTrace::Area, "7"),
                             MakeTrace("Door", CRTrace::Count), MakeTrace("door", CRTrace::Area)})
        ASSERT_TRUE(m_stds.AddStdTrace(t, message)) << qPrintable(message);
    CRTracePtrArray traces;
    // An entry is put in beforehand to show that listing replaces the content of the array; if it
    // appended, "left over" would head the first list.
    traces.push_back(std::make_unique<CRTrace>(MakeTrace("left over", CRTrace::Area)));
    m_stds.ListStdTraces(traces, true, -1);
    // The index compares bytes: upper case before lower case.
    EXPECT_EQ(Descs(traces), QStringList({"Door", "Floor", "Wall", "door"}));
    m_stds.ListStdTraces(traces, false, -1);
    EXPECT_EQ(Descs(traces), QStringList({"Door", "Wall", "door"}));
    m_stds.ListStdTraces(traces, true, CRTrace::Area);
    EXPECT_EQ(Descs(traces), QStringList({"Floor", "door"}));
    // Both filters apply together: Area alone gives Floor and door, and leaving out extension
    // traces then removes Floor.
    m_stds.ListStdTraces(traces, false, CRTrace::Area);
    EXPECT_EQ(Descs(traces), QStringList({"door"}));
    m_stds.ListStdTraces(traces, true, CRTrace::Perimeter);
    EXPECT_TRUE(traces.empty());
}

TEST_P(StdsDbTest, StandardTracesAreFoundRewrittenAgainstTheirRowAndDeletedOnce)
{
    QString message;
    m_stds.AddInitialStdTraces();
    EXPECT_EQ(m_stds.FindStdTrace(QStringLiteral("Nothing"), TRUE), nullptr);
    std::unique_ptr<CRDataRec> row = m_stds.FindStdTrace(QStringLiteral("Area"), FALSE);
    ASSERT_NE(row, nullptr);
    CRTrace area;
    ASSERT_TRUE(m_stds.LoadStdTrace(QStringLiteral("Area"), area));
    // The description is what traces are looked up by, so this edit is a rename. The row still
    // carries the old name, which ties the update to the trace stored as "Area".
    area.Desc = QStringLiteral("Area - slab");
    area.FillColor = 0x123456;
    ASSERT_TRUE(m_stds.UpdateStdTrace(area, row.get(), message)) << qPrintable(message);
    EXPECT_FALSE(m_stds.SeekStdTrace(QStringLiteral("Area"), FALSE));
    CRTrace stored;
    ASSERT_TRUE(m_stds.LoadStdTrace(QStringLiteral("Area - slab"), stored));
    EXPECT_EQ(stored.FillColor, COLORREF(0x123456));
    // The row read before the rename no longer matches what is stored.
    EXPECT_FALSE(m_stds.UpdateStdTrace(area, row.get(), message));

    ASSERT_TRUE(m_stds.DeleteStdTrace(QStringLiteral("Count"), message)) << qPrintable(message);
    EXPECT_FALSE(m_stds.SeekStdTrace(QStringLiteral("Count"), FALSE));
    EXPECT_FALSE(m_stds.DeleteStdTrace(QStringLiteral("Count"), message));
    EXPECT_EQ(message, QStringLiteral("Standard trace \"Count\" already deleted"));
    // The loaded copy has the description "Area - slab", which is in the table, so adding it must
    // fail as a duplicate.
    EXPECT_FALSE(m_stds.AddStdTrace(stored, message));
    EXPECT_EQ(message, QStringLiteral("Standard trace \"Area - slab\" already defined"));
}

TEST_P(StdsDbTest, AWholeTraceEditedWhileAnotherUserChangedItIsRefusedAndAOneValueChangeIsNot)
{
    QString message;
    ASSERT_TRUE(m_stds.AddStdTrace(MakeTrace("Wall", CRTrace::Length), message)) << qPrintable(message);
    CRTrace edited;
    std::unique_ptr<CRDataRec> row;
    // The row is what the table held at this moment. It is kept beside the editable copy so that
    // the later update can tell whether someone else wrote in between.
    ASSERT_TRUE(m_stds.LoadStdTrace(QStringLiteral("Wall"), edited, &row));

    // The other user, in a process of their own, recolours the trace while it is edited here.
    const std::unique_ptr<CRTestPeer> other = OtherUser(m_stdsPath, QStringLiteral("SbvStdsSchema"));
    ASSERT_EQ(other->Run({QStringLiteral("change"), QStringLiteral("StdTraces"), QStringLiteral("Wall"),
                          QStringLiteral("LineColor"), QStringLiteral("0000FF")}),
              0);
    CRTrace read;
    ASSERT_TRUE(m_stds.LoadStdTrace(QStringLiteral("Wall"), read));
    // Their colour is read back from the table, so the checks below do not depend on how the text
    // 0000FF maps to the byte order of a COLORREF.
    const COLORREF theirColor = read.LineColor;
    // If the new trace already had this colour, the other user's write would change nothing and
    // there would be no conflict to detect.
    ASSERT_NE(theirColor, edited.LineColor);

    edited.Folder = QStringLiteral("Walls");
    CRTraceUpd whole(edited);
    whole.Earlier = std::move(row);
    // The two edits touch different values, Folder here and LineColor there, yet the update is
    // refused: a whole trace would also write back the old colour it was loaded with.
    EXPECT_FALSE(m_stds.ApplyTraceAct(whole));
    EXPECT_EQ(whole.Message, QLatin1String("Trace has been changed by another user"));
    CRTrace stored;
    ASSERT_TRUE(m_stds.LoadStdTrace(QStringLiteral("Wall"), stored));
    EXPECT_EQ(stored.LineColor, theirColor) << "the other user's colour stays";
    EXPECT_TRUE(stored.Folder.isEmpty());
    EXPECT_EQ(edited.Folder, QLatin1String("Walls")) << "the editor keeps its change";

    // Moving it to a folder changes that value of the row as it now is.
    CRTraceUpdPath move(QStringLiteral("Wall"), QStringLiteral("Walls"));
    // This update names only the trace and the folder and carries no Earlier row, so there is
    // nothing to be out of date. The colour check below shows that the other values are left
    // alone.
    EXPECT_TRUE(m_stds.ApplyTraceAct(move)) << qPrintable(move.Message);
    ASSERT_TRUE(m_stds.LoadStdTrace(QStringLiteral("Wall"), stored));
    EXPECT_EQ(stored.Folder, QLatin1String("Walls"));
    EXPECT_EQ(stored.LineColor, theirColor);
}

TEST_P(StdsDbTest, ATraceAnotherUserHoldsRenamesOrDeletesGivesTheAnswerOfWhatHappened)
{
    QString message;
    ASSERT_TRUE(m_stds.AddStdTrace(MakeTrace("Wall", CRTrace::Length), message)) << qPrintable(message);
    const std::unique_ptr<CRTestPeer> other = OtherUser(m_stdsPath, QStringLiteral("SbvStdsSchema"));
    // Starts an edit of "Wall": the caller's trace is filled and changed, and the update that is
    // returned owns the row it was loaded with. The check inside is an EXPECT because a GoogleTest
    // ASSERT returns without a value, which a lambda returning a pointer cannot do.
    auto edit = [&](CRTrace& edited) {
        std::unique_ptr<CRDataRec> row;
        EXPECT_TRUE(m_stds.LoadStdTrace(QStringLiteral("Wall"), edited, &row));
        edited.Folder = QStringLiteral("Walls");
        auto update = std::make_unique<CRTraceUpd>(edited);
        update->Earlier = std::move(row);
        return update;
    };

    // Held by the other user: being changed, and the editor keeps its edit.
    CRTrace held;
    std::unique_ptr<CRTraceUpd> first = edit(held);
    ASSERT_TRUE(other->StartHold({QStringLiteral("hold"), QStringLiteral("StdTraces"), QStringLiteral("Wall"),
                                  QStringLiteral("LineColor"), QStringLiteral("0000FF"), QStringLiteral("5000")}));
    // Update and delete are both tried between StartHold and FinishHold, while the other process
    // has the trace. The answer must be "is being changed", which differs from the "has been
    // changed" of a finished write.
    EXPECT_FALSE(m_stds.ApplyTraceAct(*first));
    EXPECT_EQ(first->Message, QLatin1String("Trace is being changed by another user"));
    EXPECT_FALSE(m_stds.DeleteStdTrace(QStringLiteral("Wall"), message));
    EXPECT_EQ(message, QLatin1String("Standard trace \"Wall\" is being changed by another user"));
    EXPECT_EQ(held.Folder, QLatin1String("Walls"));
    // The hold has to end before the next edit begins. That edit loads the row afresh, so whatever
    // the hold left stored is already part of its Earlier row.
    EXPECT_EQ(other->FinishHold(), 0);

    // Renamed by the other user: changed, and the list has the new name.
    CRTrace renamed;
    std::unique_ptr<CRTraceUpd> second = edit(renamed);
    ASSERT_EQ(other->Run({QStringLiteral("change"), QStringLiteral("StdTraces"), QStringLiteral("Wall"),
                          QStringLiteral("Desc"), QStringLiteral("Wall, outer")}),
              0);
    // No trace is called "Wall" any more, just as after a delete, yet the answer must be
    // "changed". Looking up the old name is therefore not enough to tell the two apart.
    EXPECT_FALSE(m_stds.ApplyTraceAct(*second));
    EXPECT_EQ(second->Message, QLatin1String("Trace has been changed by another user"));
    CRTracePtrArray traces;
    m_stds.ListStdTraces(traces, true, -1);
    EXPECT_TRUE(Descs(traces).contains(QStringLiteral("Wall, outer")));
    EXPECT_FALSE(Descs(traces).contains(QStringLiteral("Wall")));

    // Deleted by the other user: deleted.
    CRTrace deleted;
    std::unique_ptr<CRDataRec> row;
    // The edit helper cannot be used here, since it loads "Wall" and the trace now has its new
    // name.
    ASSERT_TRUE(m_stds.LoadStdTrace(QStringLiteral("Wall, outer"), deleted, &row));
    CRTraceUpd third(deleted);
    third.Earlier = std::move(row);
    ASSERT_EQ(other->Run({QStringLiteral("delete"), QStringLiteral("StdTraces"), QStringLiteral("Wall, outer")}), 0);
    EXPECT_FALSE(m_stds.ApplyTraceAct(third));
    EXPECT_EQ(third.Message, QLatin1String("Trace has been deleted by another user"));
}

TEST_P(StdsDbTest, TheExtensionUseCheckNamesTheTraceAndKeepsItsPlaceWhileItsWindowPumps)
{
    QString message;
    for (int i = 0; i < 40; ++i) {
        const QString desc = QString::asprintf("T%02d", i);
        // T12 gets the extension "125" and T33 gets "12". A search for "12" must pass T12, which
        // only begins with it, and go on to T33. The two-digit names keep the text order equal to
        // the numeric order.
        ASSERT_TRUE(m_stds.AddStdTrace(MakeTrace(desc, CRTrace::Length, i == 12 ? "125" : i == 33 ? "12" : ""), message));
    }
    RWalkProgress progress;
    // A panel reloading its traces while the window pumps walks the same table to its end.
    progress.duringPump = [this] {
        // This list runs on the same m_stds as the search in progress. If the two shared one
        // position in the table, the search would go on from the end and never reach T33.
        CRTracePtrArray traces;
        m_stds.ListStdTraces(traces, true, -1);
    };
    ASSERT_TRUE(m_stds.FindTraceUsingExt(QStringLiteral("12"), &progress, message));
    EXPECT_EQ(message, QStringLiteral("Extension used by trace \"T33\""));
    // Without this check the loop below would also pass on an empty list of percentages.
    ASSERT_GT(progress.shown.size(), 3u);
    for (size_t i = 1; i < progress.shown.size(); ++i)
        EXPECT_GT(progress.shown[i], progress.shown[i - 1]) << "each percentage is shown once";

    message.clear();
    // A search without a match leaves the message as it was, which is why it is cleared first;
    // otherwise the text about T33 would still be there.
    EXPECT_FALSE(m_stds.FindTraceUsingExt(QStringLiteral("99"), &progress, message));
    EXPECT_TRUE(message.isEmpty());
    // The progress window is optional: with a null pointer the search runs without one and gives
    // the same kind of answer.
    EXPECT_TRUE(m_stds.FindTraceUsingExt(QStringLiteral("125"), nullptr, message));
    EXPECT_EQ(message, QStringLiteral("Extension used by trace \"T12\""));
}

}  // namespace
