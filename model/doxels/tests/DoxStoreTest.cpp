// Doxels through the stores the program hands them, here in memory: a multi-page group's
// members read for its totals, a member leaving its group or the root passing it on, the
// assignments of a doxel read from a stream through its context, favourites kept in the
// project settings and the quantity record a stored measurement puts on the clipboard.
#include "model/doxels/DoxClip.h"
#include "model/doxels/DoxStrmCtx.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvFav.h"
#include "model/doxels/SbvMPTko.h"
#include "model/doxels/tests/DoxTestUtil.h"
#include "model/doxels/tests/MemDoxStore.h"
#include "model/records/StrmLayerMap.h"
#include "model/tests/MemStores.h"

#include "foundation/ClipText.h"
#include "foundation/MsgBox.h"
#include "foundation/StrmTxt.h"

#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// A square measurement on drawing 5.1 whose area is side times side, so the tests can tell members
// apart by their figures: 10 gives 100, 20 gives 400. An empty ID makes an unstored one.
std::unique_ptr<CSbvDoxTko> Area(const QString& id, int side)
{
    auto tko = std::make_unique<CSbvDoxTko>();
    tko->SetTrace(MakeTrace(CRTrace::Area, true), nullptr);
    tko->SetID(id);
    tko->SetDwgID(QStringLiteral("5.1"));
    for (const POINT& p : {POINT{0, 0}, POINT{side, 0}, POINT{side, side}, POINT{0, side}})
        tko->AddPt(p.x, p.y, false);
    return tko;
}

// Takes the doxel over and hands it on as a measurement, or gives null when there is none or it is
// of another kind.
std::unique_ptr<CSbvDoxTko> AsTko(std::unique_ptr<CSbvDox> dox)
{
    if (!dox || !dox->IsTko())
        return nullptr;
    // Released only after the check above, so a doxel of another kind is still freed by the
    // parameter that owns it.
    return std::unique_ptr<CSbvDoxTko>(static_cast<CSbvDoxTko*>(dox.release()));
}

// Joins the members to the group of the first, as the editor does.
void Join(const std::vector<CSbvDoxTko*>& tkos)
{
    // There must be at least one measurement, and the first becomes the root.
    CSbvDoxTko& root = *tkos.front();
    // Called for its effect: FindMPTko() is dereferenced below, so the root needs its group first.
    root.GetMPTko();
    // The root's list grows with each joining member. With a, b and c, b has joined before c is
    // known, so after this loop the list of b still lacks c.
    for (size_t i = 1; i < tkos.size(); ++i) {
        tkos[i]->JoinMPTko(*root.FindMPTko());
        root.GetMPTko().SyncMembers(*tkos[i]->FindMPTko());
    }
    // The second pass gives the root's complete list to the members that joined early.
    for (size_t i = 1; i < tkos.size(); ++i)
        tkos[i]->GetMPTko().SyncMembers(*root.FindMPTko());
}

// A layer map that knows no layers.
class RNoLayers : public RStrmLayerMap {
public:
    // Reports no match and leaves the output text as it was.
    bool FindIdByDesc(const QString&, QString*) override { return false; }
    void SetTraceLayer(const QString&, CRTrace&) override {}
    void WriteLayer(const QString&, CRStrmOut&, const QString&) override {}
    void WriteTraceLayer(const CRTrace*, CRStrmOut&, const QString&) override {}
};

// A stream context that maps item IDs with an "N" in front and notes the assignments it was
// handed; its list refuses to store while Refuse is set.
class RTestCtx : public RDoxStrmCtx {
public:
    // Collects the assignments of one doxel while its object is read and hands them to the context
    // when stored. It keeps a reference to the context, which has to outlive it.
    class RList : public RDoxAsnList {
    public:
        explicit RList(RTestCtx& ctx) : m_ctx(ctx) {}
        void Read(CRStrmIn& in, const QString& doxelId) override
        {
            QString node;
            // Runs to the end of the assignment object. Properties other than NodeID are passed
            // over, and a repeated NodeID replaces the one before.
            while (in.Next()) {
                if (in.GetName() == QLatin1String("NodeID"))
                    node = in.GetStr();
            }
            // The doxel's ID is noted as given and the node's after mapping, for example
            // 5.20>N7.1.
            m_read << doxelId + QLatin1Char('>') + m_ctx.MapID(IdItemNode, node);
        }
        bool Store(QString& error) override
        {
            // Counts attempts, so a refused store is counted as well.
            ++m_ctx.Stores;
            if (!m_ctx.Refuse.isEmpty()) {
                // The reason goes out through the parameter, and nothing collected reaches the
                // context's Stored list.
                error = m_ctx.Refuse;
                return false;
            }
            m_ctx.Stored << m_read;
            return true;
        }

    private:
        RTestCtx& m_ctx;
        QStringList m_read;
    };

    // Returned by reference, so the reader writes its message straight into Error, where the tests
    // look for it.
    QString& ErrText() override { return Error; }
    QString MapGuid(const QString& guid) const override { return guid; }
    // Only node IDs change; a doxel keeps its ID, which shows that the kind is passed correctly.
    QString MapID(int kind, const QString& id) override { return kind == IdItemNode ? QLatin1Char('N') + id : id; }
    RStrmLayerMap& GetLayerMap() override { return m_layers; }
    bool MapBrkdnCat(const QString&, QString&) override { return false; }
    bool ExcludesAsns() const override { return Exclude; }
    std::unique_ptr<RDoxAsnList> NewDoxAsnList() override { return std::make_unique<RList>(*this); }
    // Notes whose assignments were asked for and writes one object with a fixed node, under the
    // name the caller chooses.
    void WriteDoxAsns(CRStrmOut& out, const QString& doxId, const QString& objectName) override
    {
        Written << doxId;
        out.BeginObject(objectName);
        out.WriteStr(QStringLiteral("NodeID"), QStringLiteral("7.1"));
        out.EndObject();
    }

    // True makes the stream leave assignments out, both when reading and when writing.
    bool Exclude = false;
    // Empty lets the list store; any other text makes it refuse and is the reason it gives.
    QString Refuse;
    QString Error;
    int Stores = 0;
    QStringList Stored;
    QStringList Written;

private:
    RNoLayers m_layers;
};

// Writes the bare properties with no object around them, which is why Read below hands the stream
// to ReadDoxel without stepping into one first.
QByteArray Written(const CSbvDox& dox, RDoxStrmCtx* ctx)
{
    CRStrmStrOut out;
    dox.Write(out, ctx);
    return out.GetBuffer();
}

std::unique_ptr<CSbvDox> Read(const QByteArray& text, RDoxStrmCtx* ctx)
{
    CRStrmStrIn in(text);
    return ReadDoxel(in, ctx);
}

// The quantity record of the clipboard, as the automation library would write it.
class RTestClipQty : public RTkoClipQty {
public:
    // The text is static because a reference to it is returned.
    const QString& GetFormat() const override
    {
        static const QString format = QStringLiteral("TestClipQty");
        return format;
    }
    // Puts the measurement's ID in the record, so a test sees which one it was made from.
    QString MakeText(const CSbvDoxTko& tko) override { return QStringLiteral("Qty of ") + tko.GetOwnID(); }
};

}  // namespace

TEST_F(DoxMemTest, AMultiPageGroupReadsItsOtherMembersForItsTotals)
{
    auto root = Area(QStringLiteral("5.101"), 10);
    auto second = Area(QStringLiteral("5.102"), 20);
    // Joined before they are put into the store, so the stored rows carry the complete member
    // list.
    Join({root.get(), second.get()});
    m_store.Put(*root);
    m_store.Put(*second);

    std::unique_ptr<CSbvDoxTko> page = AsTko(m_store.LoadDox(QStringLiteral("5.102"), 0, 3));
    ASSERT_TRUE(page && page->IsMPMember());
    // The member's own square of side 20. The group's total below adds the root's 100, which this
    // member can only get by reading the root's row.
    EXPECT_DOUBLE_EQ(page->GetOwnArea(), 400);
    EXPECT_DOUBLE_EQ(page->GetArea(), 100 + 400) << "the root's area read through the store";
    EXPECT_EQ(page->GetGroupCount(), 2);

    // The root's row changes: the next refresh reads it anew.
    root->SetPoint(1, 30, 0);
    root->SetPoint(2, 30, 30);
    root->SetPoint(3, 0, 30);
    // The root is now a square of side 30 with an area of 900. It has to be put again, since the
    // member reads the stored row and not this object.
    root->Recalc(1);
    m_store.Put(*root);
    page = AsTko(m_store.LoadDox(QStringLiteral("5.102"), 0, 3));
    ASSERT_TRUE(page);
    EXPECT_DOUBLE_EQ(page->GetArea(), 900 + 400);

    // Without the store the group's figures stay unread.
    SetDoxStore(nullptr);
    // The test's store can still be asked directly; only the one the doxels use is gone. The total
    // is then 0 and does not fall back to the member's own 400.
    std::unique_ptr<CSbvDoxTko> alone = AsTko(m_store.LoadDox(QStringLiteral("5.102"), 0, 3));
    ASSERT_TRUE(alone);
    EXPECT_DOUBLE_EQ(alone->GetOwnArea(), 400);
    EXPECT_DOUBLE_EQ(alone->GetArea(), 0);
}

TEST_F(DoxMemTest, TheRootPassesItsGroupOnAndAMemberLeavesItThroughTheStore)
{
    auto root = Area(QStringLiteral("5.111"), 10);
    root->SetGuid(QStringLiteral("ROOT-GUID"));
    auto second = Area(QStringLiteral("5.112"), 20);
    Join({root.get(), second.get()});
    m_store.Put(*root);
    m_store.Put(*second);
    QString error;
    // The root gives up its place: the second member's content moves under the root's ID and GUID,
    // and the member's own row goes. A group of two leaves one measurement, which is no longer
    // multi-page.
    ASSERT_TRUE(CSbvDoxTko::PassMultiPageRoot(*root, error)) << qPrintable(error);
    std::unique_ptr<CSbvDoxTko> survivor = AsTko(m_store.LoadDox(QStringLiteral("5.111"), 0, 1));
    ASSERT_TRUE(survivor);
    EXPECT_FALSE(survivor->IsMultiPage());
    EXPECT_EQ(survivor->GetVals().Guid, QLatin1String("ROOT-GUID"));
    EXPECT_DOUBLE_EQ(survivor->GetArea(), 400) << "the second member's figures under the root's ID";
    EXPECT_FALSE(m_store.Has(QStringLiteral("5.112")));

    // Three members this time, so that a group remains when one leaves.
    auto a = Area(QStringLiteral("5.121"), 10);
    auto b = Area(QStringLiteral("5.122"), 20);
    auto c = Area(QStringLiteral("5.123"), 30);
    Join({a.get(), b.get(), c.get()});
    for (const auto* tko : {a.get(), b.get(), c.get()})
        m_store.Put(*tko);
    // The leaving member's row is removed and the others' lists are rewritten in the store, so the
    // root is loaded again instead of looking at a.
    ASSERT_TRUE(CSbvDoxTko::LeaveMultiPage(*b, error)) << qPrintable(error);
    EXPECT_FALSE(m_store.Has(QStringLiteral("5.122")));
    std::unique_ptr<CSbvDoxTko> rootBack = AsTko(m_store.LoadDox(QStringLiteral("5.121"), 0, 0));
    ASSERT_TRUE(rootBack && rootBack->FindMPTko());
    ASSERT_EQ(rootBack->FindMPTko()->GetMemberCount(), 2);
    // Members count from 0 with the root first. The third moved up from index 2 to 1 when the
    // second left.
    EXPECT_EQ(rootBack->FindMPTko()->GetMember(1).DoxID, QLatin1String("5.123"));

    // A refused rewrite says why; without a store nothing is tried.
    m_store.Refuse = QStringLiteral("Server not responding");
    // Records message boxes from here on, so the refusal can be checked by its text.
    RMsgBoxRecorder boxes;
    EXPECT_FALSE(CSbvDoxTko::LeaveMultiPage(*c, error));
    EXPECT_EQ(boxes.Texts(), QStringList{m_store.Refuse});
    SetDoxStore(nullptr);
    EXPECT_FALSE(CSbvDoxTko::LeaveMultiPage(*c, error));
    // Still the one box from the refused attempt: without a store the call fails silently.
    EXPECT_EQ(boxes.Texts().size(), 1);
}

TEST_F(DoxMemTest, AMembersTipNamesTheDrawingItsArrowLeadsTo)
{
    auto root = Area(QStringLiteral("5.131"), 100);
    auto member = Area(QStringLiteral("5.132"), 100);
    // The root stays on drawing 5.1, so the two members lie on different drawings and the arrow
    // has somewhere to lead.
    member->SetDwgID(QStringLiteral("5.2"));
    Join({root.get(), member.get()});
    root->GetMPTko().SyncMembers(*member->FindMPTko());
    m_store.DwgDescs.insert(QStringLiteral("5.2"), QStringLiteral("Roof plan"));
    const RTestView view;
    RECT arrow{};
    ASSERT_TRUE(root->FindMPTko()->GetArrowRect(view, arrow, true));
    // The middle of the arrow, so the tip is asked for at a point that is surely on it. The
    // assertion above matters: with no rectangle this would be (0,0).
    const POINT inside{(arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2};
    EXPECT_EQ(root->GetTipText(&view, &inside, 1), QLatin1String("Double-click to view \"Roof plan\""));
}

TEST(DoxStrmCtx, AssignmentsReadWithADoxelAreStoredOnceTheWholeObjectIsRead)
{
    auto tko = Area(QStringLiteral("5.20"), 10);
    RTestCtx writer;
    const QByteArray text = Written(*tko, &writer);
    EXPECT_EQ(writer.Written, QStringList{QStringLiteral("5.20")});

    // Each step uses a context of its own, so counts and notes start from nothing.
    RTestCtx reader;
    std::unique_ptr<CSbvDox> back = Read(text, &reader);
    ASSERT_TRUE(back);
    EXPECT_EQ(reader.Stores, 1);
    // The doxel's ID is unchanged, while the node's 7.1 went through the mapping on its way in.
    EXPECT_EQ(reader.Stored, QStringList{QStringLiteral("5.20>N7.1")});

    RTestCtx refusing;
    refusing.Refuse = QStringLiteral("Doxel is already assigned to item");
    // A refused store makes the whole read fail: no doxel is returned, and the reason ends up in
    // the context's error text.
    EXPECT_FALSE(Read(text, &refusing));
    EXPECT_EQ(refusing.Error, refusing.Refuse) << "the doxel goes with its assignments";

    // One context serves both directions here: the text holds an assignment that reading must
    // skip, and writing the same doxel must leave the object out.
    RTestCtx excluding;
    excluding.Exclude = true;
    ASSERT_TRUE(Read(text, &excluding));
    EXPECT_EQ(excluding.Stores, 0) << "assignments are passed over";
    EXPECT_FALSE(Written(*tko, &excluding).contains("DoxAsn"));
    EXPECT_TRUE(excluding.Written.isEmpty());

    // Assignments refer to a doxel by its ID, so with an empty one no assignment object is
    // written.
    tko->SetID(QString());
    RTestCtx unstored;
    EXPECT_FALSE(Written(*tko, &unstored).contains("DoxAsn")) << "an unstored doxel has none";
}

class FavMemTest : public ModelMemTest {
protected:
    void SetUp() override
    {
        // The base class is set up first and, in TearDown, taken down last.
        ModelMemTest::SetUp();
        SetDoxStore(&m_doxs);
    }
    void TearDown() override
    {
        // The store is a member of the fixture, so the pointer is cleared before the fixture and
        // the store in it are destroyed.
        SetDoxStore(nullptr);
        ModelMemTest::TearDown();
    }

    // Reads the favourites back into a new array, so the result shows what was saved and not what
    // the test still holds.
    QStringList Loaded(const QString& projId)
    {
        CSbvFavArray favs;
        LoadFavs(projId, favs);
        QStringList descs;
        for (const auto& fav : favs)
            descs << fav->GetDesc();
        return descs;
    }

    RMemDoxStore m_doxs;
};

TEST_F(FavMemTest, FavouritesAreKeptPerProjectInTheUsersSettings)
{
    CSbvFavArray favs;
    for (int i = 0; i < 3; ++i) {
        favs.push_back(std::make_unique<CSbvFav>());
        favs.back()->SetDoxel(*Area(QString(), 10 + i));
        favs.back()->SetDesc(QStringLiteral("Fav %1").arg(i));
    }
    // Cleared so that saving has to supply a GUID, which it writes back into the favourite in the
    // array.
    favs[1]->SetGuid({});
    SaveFavs(QStringLiteral("5"), favs);
    EXPECT_FALSE(favs[1]->GetGuid().isEmpty()) << "a favourite is stored with a GUID";
    EXPECT_EQ(Loaded(QStringLiteral("5")).size(), 3);
    // Keys count from 0, so Favorite2 belongs to the third favourite. It is there after saving
    // three and must be gone after saving two.
    EXPECT_TRUE(m_prefs.Prefs.contains(RMemProjPrefs::Key(QStringLiteral("5"), QStringLiteral("Favorite2"), true)));
    EXPECT_TRUE(Loaded(QStringLiteral("6")).isEmpty());

    favs.pop_back();
    SaveFavs(QStringLiteral("5"), favs);
    EXPECT_EQ(Loaded(QStringLiteral("5")), (QStringList{QStringLiteral("Fav 0"), QStringLiteral("Fav 1")}));
    EXPECT_FALSE(m_prefs.Prefs.contains(RMemProjPrefs::Key(QStringLiteral("5"), QStringLiteral("Favorite2"), true)))
        << "a shorter list takes the longer one's rest away";

    SetProjPrefStore(nullptr);
    EXPECT_TRUE(Loaded(QStringLiteral("5")).isEmpty()) << "no project settings without their store";
}

TEST_F(FavMemTest, StoredDoxelsBecomeAFavouriteReadFromTheDoxelsStore)
{
    m_doxs.Put(*Area(QStringLiteral("5.40"), 10));
    CRXlateList none;
    CSbvFav fav;
    // The result is the number of rows found, not the number of IDs given.
    EXPECT_EQ(fav.SetDoxelIds(QStringLiteral("5.40"), none), 1);
    EXPECT_EQ(fav.GetType(), CSbvFav::TypeTko);
    // With no row found the favourite keeps what it held, here the single measurement from the
    // call before.
    EXPECT_EQ(fav.SetDoxelIds(QStringLiteral("5.41"), none), 0) << "IDs that name no row leave the favourite";
    EXPECT_EQ(fav.GetType(), CSbvFav::TypeTko);
    CSbvFav pair;
    // One of the two IDs names a row. The type follows the number of IDs and the member count the
    // rows found, so this is a group of one.
    EXPECT_EQ(pair.SetDoxelIds(QStringLiteral("5.40;5.41"), none), 1);
    EXPECT_EQ(pair.GetType(), CSbvFav::TypeGroup) << "two IDs make a group of the rows found";
    EXPECT_EQ(pair.GetMemberCount(), 1);
    SetDoxStore(nullptr);
    CSbvFav unread;
    EXPECT_EQ(unread.SetDoxelIds(QStringLiteral("5.40"), none), 0) << "nothing is read without the store";
}

TEST(DoxClip, AStoredMeasurementCarriesTheRecordOfTheQuantityRecordMaker)
{
    // No ID yet, so the first copy is that of an unstored measurement.
    auto tko = Area(QString(), 10);
    RTestClipQty maker;
    // The maker is a local object registered for the whole program, and it has to be unregistered
    // before the test ends.
    SetTkoClipQty(&maker);
    QMimeData loose;
    tko->CopyToClip(loose, nullptr);
    EXPECT_FALSE(loose.hasFormat(maker.GetFormat())) << "only a stored measurement has a record";
    tko->SetID(QStringLiteral("5.50"));
    QMimeData stored;
    tko->CopyToClip(stored, nullptr);
    EXPECT_EQ(GlobalToString(stored.data(maker.GetFormat())), QLatin1String("Qty of 5.50"));
    SetTkoClipQty(nullptr);
    QMimeData without;
    tko->CopyToClip(without, nullptr);
    EXPECT_FALSE(without.hasFormat(maker.GetFormat()));
    // The doxel's ID is put on the clipboard in its own format, which does not depend on the
    // maker.
    EXPECT_EQ(GlobalToString(without.data(GetDoxelIDClipFmt())), QLatin1String("5.50"));
}
