// Folders of standard traces from their "|" paths, the room a folder name has, and the updates
// of stored standard traces.
#include "model/records/TraceNode.h"
#include "stores/tests/model/ModelDbEnv.h"
#include "standards/SbvStdsDBMgr.h"

#include <gtest/gtest.h>

namespace {

// Names come back in stored order and spelling, so one list comparison checks the sorting, the
// count and the letter case of the folders together.
QStringList ChildNames(const CRTraceNode& node)
{
    QStringList names;
    for (const auto& child : node.Children())
        names << child->Name;
    return names;
}

// Takes the raw trace references a folder holds and lists their descriptions in the same order, so
// a test can compare the sorting as plain text.
QStringList TraceDescs(const CRTraceRefArray& traces)
{
    QStringList descs;
    for (const CRTrace* t : traces)
        descs << t->Desc;
    return descs;
}

// Unset is cleared because a new trace starts out unset. The trace lives on the heap, so the raw
// pointer a folder node keeps stays good while the array that owns the trace grows.
std::unique_ptr<CRTrace> MakeTrace(const QString& desc, const QString& folder)
{
    auto trace = std::make_unique<CRTrace>();
    trace->Unset = 0;
    trace->Desc = desc;
    trace->Folder = folder;
    return trace;
}

}  // namespace

TEST(TraceNode, FoldersSortByNameAndKeepArrivalOrderOfEqualNames)
{
    CRTraceNode root;
    // Each node is built with its parent and then handed to that same parent, which takes
    // ownership. "beta" goes in first and must end last, while "Alpha" arrives before "alpha" and
    // stays before it.
    for (const char* name : {"beta", "Alpha", "alpha"})
        root.AddChild(std::make_unique<CRTraceNode>(&root, QString::fromLatin1(name)));
    EXPECT_EQ(ChildNames(root), (QStringList{QStringLiteral("Alpha"), QStringLiteral("alpha"), QStringLiteral("beta")}));
    int index = -1;
    // The optional second argument receives the position of the match. The exact spelling decides:
    // "alpha" is found at 1, not "Alpha" at 0, and "ALPHA" finds nothing.
    EXPECT_EQ(root.FindChild(QStringLiteral("alpha"), &index), root.Children()[1].get());
    EXPECT_EQ(index, 1);
    EXPECT_EQ(root.FindChild(QStringLiteral("ALPHA")), nullptr);
    // A node on the stack that was never added: DeleteChild has to leave the three children alone
    // when the pointer is not one of them.
    CRTraceNode stranger;
    root.DeleteChild(&stranger);
    EXPECT_EQ(root.Children().size(), 3u);
    root.DeleteChild(root.Children()[0].get());
    EXPECT_EQ(ChildNames(root), (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
}

TEST(TraceNode, TracesSortByDescriptionDescending)
{
    CRTraceNode folder;
    CRTrace a, b, c;
    a.Desc = QStringLiteral("A");
    b.Desc = QStringLiteral("B");
    c.Desc = QStringLiteral("c");
    // Added as A, c, B and expected back as c, B, A, the reverse of the folder order. FindTrace
    // therefore gives 2, the last place, for the trace that was added first.
    for (CRTrace* t : {&a, &c, &b})
        folder.AddTrace(t);
    EXPECT_EQ(TraceDescs(folder.Traces()), (QStringList{QStringLiteral("c"), QStringLiteral("B"), QStringLiteral("A")}));
    // AddTrace also sets the link from the trace back to its folder, and RemoveTrace clears it, so
    // both directions have to be checked after a change.
    EXPECT_EQ(b.FolderNode, &folder);
    EXPECT_EQ(folder.FindTrace(&a), 2);
    folder.RemoveTrace(&c);
    EXPECT_EQ(c.FolderNode, nullptr);
    EXPECT_EQ(folder.FindTrace(&c), -1);
}

TEST(TraceNode, PathsMakeTheirFoldersOnce)
{
    // Declared before the tree, so the tree is destroyed first, while the traces whose folder
    // links it clears still exist.
    CRTracePtrArray traces;
    traces.push_back(MakeTrace(QStringLiteral("Curb"), QStringLiteral("Site|Paving")));
    traces.push_back(MakeTrace(QStringLiteral("Walk"), QStringLiteral("Site|Paving")));
    traces.push_back(MakeTrace(QStringLiteral("Fence"), QStringLiteral("site|Fences")));
    traces.push_back(MakeTrace(QStringLiteral("Loose"), QString()));
    traces.push_back(MakeTrace(QStringLiteral("Gap"), QStringLiteral("Site||Odd")));
    CRTraceNode root;
    // AddTraceToTree walks the path of each trace and adds only the folders that are not there
    // yet. The second "Site|Paving" trace therefore lands in the folder the first one made.
    for (const auto& t : traces)
        AddTraceToTree(root, t.get());
    EXPECT_EQ(ChildNames(root), (QStringList{QStringLiteral("Site"), QStringLiteral("site")}))
        << "a name that differs in case is another folder";
    const CRTraceNode* paving = root.FindChild(QStringLiteral("Site"))->FindChild(QStringLiteral("Paving"));
    ASSERT_TRUE(paving);
    EXPECT_EQ(paving->Traces().size(), 2u);
    EXPECT_EQ(paving->GetPath(), QStringLiteral("Site|Paving"));
    // A path taken from an ancestor leaves out that ancestor and all above it, so the parent gives
    // just the folder's own name and the folder itself gives an empty text.
    EXPECT_EQ(paving->GetPathFrom(paving->GetParent()), QStringLiteral("Paving"));
    EXPECT_EQ(paving->GetPathFrom(paving), QString());
    // An empty path makes no folder; the trace hangs on the root itself.
    EXPECT_EQ(traces[3]->FolderNode, &root);
    const CRTraceNode* empty = root.FindChild(QStringLiteral("Site"))->FindChild(QString());
    ASSERT_TRUE(empty) << "an empty part between two bars is a folder with no name";
    EXPECT_EQ(empty->FindChild(QStringLiteral("Odd"))->GetPath(), QStringLiteral("Site||Odd"));
    CRTraceRefArray all;
    root.CollectTraces(all);
    // A node gives its own traces first and then those of its subfolders in their order. Loose
    // sits on the root; below Site the nameless folder sorts before Paving, so Gap precedes Walk
    // and Curb, which are in descending order; Fence comes last, under "site".
    EXPECT_EQ(TraceDescs(all), (QStringList{QStringLiteral("Loose"), QStringLiteral("Gap"), QStringLiteral("Walk"),
                                            QStringLiteral("Curb"), QStringLiteral("Fence")}));
    QString parent, name;
    // The cut is at the last bar, so the parent may itself hold bars.
    SplitTracePath(QStringLiteral("Site|Paving|Curbs"), parent, name);
    EXPECT_EQ(parent, QStringLiteral("Site|Paving"));
    EXPECT_EQ(name, QStringLiteral("Curbs"));
    // With no bar the whole text is the name. The parent still holds "Site|Paving" from the call
    // before, so the check shows that it is cleared.
    SplitTracePath(QStringLiteral("Site"), parent, name);
    EXPECT_TRUE(parent.isEmpty());
    EXPECT_EQ(name, QStringLiteral("Site"));
}

TEST(TraceNode, NamesHaveRoomForPathsOf126Characters)
{
    CRTraceNode root;
    // AddChild returns a plain pointer to the node it now owns, which serves as the parent for the
    // next level.
    CRTraceNode* top = root.AddChild(std::make_unique<CRTraceNode>(&root, QStringLiteral("Site")));
    // Below its own name the deepest path adds "|Paving|Curbs123" (16 characters).
    CRTraceNode* paving = top->AddChild(std::make_unique<CRTraceNode>(top, QStringLiteral("Paving")));
    paving->AddChild(std::make_unique<CRTraceNode>(paving, QStringLiteral("Curbs123")));
    // A shorter branch beside the deep one: "|Fence" adds 6 characters against 16, so it must not
    // affect the lengths below.
    top->AddChild(std::make_unique<CRTraceNode>(top, QStringLiteral("Fence")));
    EXPECT_EQ(top->GetMaxSubPathLen(), 4 + 16);
    // The longest path below fixes the room: 126 less the 16 characters that follow the name
    // leaves 110.
    EXPECT_EQ(top->GetNameRoom(), 110);
    EXPECT_EQ(root.GetMaxSubPathLen(), 20) << "the longest path of the tree";
    const CRTraceNode* curbs = paving->Children().front().get();
    EXPECT_EQ(curbs->GetPathLen(), 20);
    // The 12 characters are "Site|Paving|", which stand before the name, so 114 remain.
    EXPECT_EQ(curbs->GetNameRoom(), 126 - 12) << "a leaf may grow until its path is 126 long";
    // The path to the folder, "Site|Paving", has 11 characters and the longest one from it down,
    // "Paving|Curbs123", has 15. Both count the 6 characters of the name, so 12 are added back:
    // 112, the same as 126 less "Site|" (5) and "|Curbs123" (9).
    EXPECT_EQ(paving->GetNameRoom(), 126 + 12 - 11 - 15);
}

TEST(TraceNode, EmptyFoldersAreFoundBelow)
{
    CRTraceNode root;
    // A node with neither traces nor subfolders is empty, and the node asked counts too.
    EXPECT_TRUE(root.HasEmptyFolder());
    CRTrace trace;
    CRTraceNode* a = root.AddChild(std::make_unique<CRTraceNode>(&root, QStringLiteral("A")));
    a->AddTrace(&trace);
    EXPECT_FALSE(a->HasEmptyFolder()) << "traces alone";
    CRTraceNode* full = a->AddChild(std::make_unique<CRTraceNode>(a, QStringLiteral("Full")));
    CRTrace inner;
    full->AddTrace(&inner);
    // The root holds no trace of its own, but a subfolder is enough to make it not empty, and
    // nothing below it is empty either.
    EXPECT_FALSE(root.HasEmptyFolder());
    a->AddChild(std::make_unique<CRTraceNode>(a, QStringLiteral("Empty")));
    // The folder has a trace and a filled subfolder, yet one empty subfolder is enough, and the
    // answer carries up to the root.
    EXPECT_TRUE(a->HasEmptyFolder());
    EXPECT_TRUE(root.HasEmptyFolder());
}

TEST(TraceNode, DestroyingTheTreeLeavesTheTracesUnlinked)
{
    CRTracePtrArray traces;
    traces.push_back(MakeTrace(QStringLiteral("Curb"), QStringLiteral("Site|Paving")));
    traces.push_back(MakeTrace(QStringLiteral("Loose"), QString()));
    {
        // The inner scope ends the tree before the traces, which the array outside owns.
        CRTraceNode root;
        for (const auto& t : traces)
            AddTraceToTree(root, t.get());
        // Shows that the link was really made, or the null checks after the scope would prove
        // nothing.
        EXPECT_NE(traces[0]->FolderNode, nullptr);
    }
    for (const auto& t : traces)
        EXPECT_EQ(t->FolderNode, nullptr) << qPrintable(t->Desc);
    // Only the link is cleared. The path text stays, so the same tree can be built from the traces
    // again.
    EXPECT_EQ(traces[0]->Folder, QStringLiteral("Site|Paving"));
}

// These tests go through CSbvStdsDBMgr and so run on the ModelDbTest fixture, while the folder
// tests above work on objects in memory and use plain TEST.
class TraceUpdTest : public ModelDbTest {};

TEST_F(TraceUpdTest, AnUpdateOfAMissingTraceChangesNothing)
{
    CSbvStdsDBMgr& stds = CSbvStdsDBMgr::Get();
    // The trace is copied out because the temporary pointer frees the original at the end of the
    // statement.
    CRTrace stored = *MakeTrace(QStringLiteral("Curb"), QStringLiteral("Site"));
    QString message;
    ASSERT_TRUE(stds.AddStdTrace(stored, message));
    CRTrace source = *MakeTrace(QStringLiteral("Gutter"), QStringLiteral("Elsewhere"));
    // An update built from a trace carries the whole record and finds the stored one by its
    // description, here "Gutter", which was never added.
    CRTraceUpd update(source);
    EXPECT_FALSE(stds.ApplyTraceAct(update));
    EXPECT_EQ(update.Message, QStringLiteral("Trace not found"));
    CRTrace read;
    ASSERT_TRUE(stds.LoadStdTrace(QStringLiteral("Curb"), read));
    EXPECT_EQ(read.Folder, QStringLiteral("Site"));
    // A failed update must not add the trace as a new record either.
    EXPECT_FALSE(stds.LoadStdTrace(QStringLiteral("Gutter"), read));
    // An update made with a key alone carries nothing to apply.
    CRTraceUpd keyOnly(QStringLiteral("Curb"));
    // "Curb" is stored, so the refusal is not a failed search. The empty message tells this case
    // from "Trace not found".
    EXPECT_FALSE(stds.ApplyTraceAct(keyOnly));
    EXPECT_TRUE(keyOnly.Message.isEmpty());
}

TEST_F(TraceUpdTest, AWholeUpdateReplacesTheRecordAndAPathUpdateOnlyTheFolder)
{
    CSbvStdsDBMgr& stds = CSbvStdsDBMgr::Get();
    CRTrace stored = *MakeTrace(QStringLiteral("Curb"), QStringLiteral("Site"));
    stored.LineWidth = 2;
    QString message;
    ASSERT_TRUE(stds.AddStdTrace(stored, message));
    // The copy differs from the stored record in width (9 against 2) and bid code but keeps the
    // folder "Site", so each later read shows which of the two updates wrote a field.
    CRTrace inMemory = stored;
    inMemory.LineWidth = 9;
    inMemory.BidCode = QStringLiteral("02-750");
    // The path update takes only the key and the new folder, so the row keeps width 2 and no bid
    // code.
    CRTraceUpdPath move(QStringLiteral("Curb"), QStringLiteral("Site|Curbs"));
    ASSERT_TRUE(stds.ApplyTraceAct(move)) << qPrintable(move.Message);
    CRTrace read;
    ASSERT_TRUE(stds.LoadStdTrace(QStringLiteral("Curb"), read));
    EXPECT_EQ(read.Folder, QStringLiteral("Site|Curbs"));
    EXPECT_EQ(read.LineWidth, 2);
    EXPECT_TRUE(read.BidCode.isEmpty());
    // Applied after the move on purpose: the copy still says "Site", so a whole update also puts
    // the folder back from "Site|Curbs".
    CRTraceUpd whole(inMemory);
    ASSERT_TRUE(stds.ApplyTraceAct(whole)) << qPrintable(whole.Message);
    ASSERT_TRUE(stds.LoadStdTrace(QStringLiteral("Curb"), read));
    EXPECT_EQ(read.LineWidth, 9);
    EXPECT_EQ(read.BidCode, QStringLiteral("02-750"));
    EXPECT_EQ(read.Folder, QStringLiteral("Site")) << "the whole record, folder included";
}
