// The work-breakdown manager on the standards and project databases: categories and their
// lookups, the per-project state, the shared change counter, and default values.
#include "data/DataLayer.h"
#include "stores/SbvProjDBMgr.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/StrmTxt.h"
#include "model/records/BrkdnMgr.h"
#include "stores/tests/model/ModelDbEnv.h"
#include "standards/SbvStdsDBMgr.h"

#include <gtest/gtest.h>

namespace {

// Project defaults kept in memory, as the project database would keep them.
class MemProjDflts : public CSbvBrkdnProjDflts {
public:
    // The new ID is written into the caller's object before the copy is stored, so both carry it.
    // IDs count up from 1 across all projects and categories.
    bool AddProjDflt(CSbvBrkdnDflt& dflt, QString&) override
    {
        dflt.DfltID = QString::number(++m_last);
        rows.push_back(dflt);
        return true;
    }
    // A default is found by project, category and value together, and the first row that fits
    // wins. The ID is handed back only if the caller passes a place for it, and is left untouched
    // when nothing fits.
    bool FindProjDflt(const CSbvBrkdnDflt& dflt, bool caseSensitive, QString* dfltId) override
    {
        for (const CSbvBrkdnDflt& row : rows) {
            if (row.ProjID == dflt.ProjID && row.CatID == dflt.CatID &&
                row.Value.compare(dflt.Value, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) {
                if (dfltId)
                    *dfltId = row.DfltID;
                return true;
            }
        }
        return false;
    }
    // An empty prefix fits every key and a limit of 0 means none, so this lists all defaults of
    // the category in the project.
    void ListProjDflts(const QString& projId, const QString& catId, CSbvBrkdnDfltPtrArray& dflts) override
    {
        ListProjDfltsByPrefix(projId, catId, QString(), false, dflts, 0);
    }
    // GetDfltKey is in upper case and at most 30 characters long, so the prefix is raised to match
    // and one longer than that finds nothing. The unnamed flag is ignored: rows are compared
    // without regard to case whatever the caller asks. Results are appended, and the limit counts
    // only the rows added by this call.
    void ListProjDfltsByPrefix(const QString& projId, const QString& catId, const QString& prefix, bool,
                               CSbvBrkdnDfltPtrArray& dflts, int max) override
    {
        int n = 0;
        for (const CSbvBrkdnDflt& row : rows) {
            if (row.ProjID == projId && row.CatID == catId && row.GetDfltKey().startsWith(prefix.toUpper()) &&
                (max <= 0 || n < max)) {
                dflts.push_back(std::make_unique<CSbvBrkdnDflt>(row));
                ++n;
            }
        }
    }
    // Changing is refused in every case; the tests here change standards defaults only.
    bool ChangeProjDflt(const CSbvBrkdnDflt&, const QString&, const QString&) override { return false; }

    std::vector<CSbvBrkdnDflt> rows;

private:
    // Only ever counts up, so an ID is not given out twice within one store.
    int m_last = 0;
};

// Connects the manager to project defaults held in memory, while categories, standards defaults
// and project preferences go through the real databases of the base fixture.
class BrkdnMgrTest : public ModelDbTest {
protected:
    void SetUp() override
    {
        ModelDbTest::SetUp();
        CSbvBrkdnMgr::SetProjDflts(&m_projDflts);
    }
    // The manager keeps a plain pointer to m_projDflts, which dies with the fixture, so it has to
    // be cleared here.
    void TearDown() override
    {
        ModelDbTest::TearDown();
        CSbvBrkdnMgr::SetProjDflts(nullptr);
    }

    // The defaults give an unlocked, case-sensitive category that new projects use. The returned
    // pointer belongs to the manager and may be gone after a reload, so tests that go on copy the
    // ID.
    static CSbvBrkdnCat* AddCategory(const QString& desc, int locked = 0, int caseSpec = 1, int newProj = 1)
    {
        CSbvBrkdnCat cat;
        cat.Desc = desc;
        cat.Locked = locked;
        cat.CaseSpec = caseSpec;
        cat.NewProj = newProj;
        CSbvBrkdnCat* added = CSbvBrkdnMgr::Get().AddCat(cat);
        EXPECT_TRUE(added);
        return added;
    }

    // The empty project ID makes this a standards default. A failed ASSERT leaves only this
    // helper; the test that called it runs on.
    static void AddStdsDefault(const QString& catId, const QString& value)
    {
        CSbvBrkdnDflt dflt(catId, value, QString());
        QString error;
        ASSERT_TRUE(AddBrkdnDflt(dflt, error)) << qPrintable(error);
    }

    static QStringList Values(const CSbvBrkdnDfltPtrArray& dflts)
    {
        QStringList values;
        for (const auto& d : dflts)
            values << d->Value;
        return values;
    }

    // Reads a preference straight from the project database, past the manager's memory. The value
    // stays empty if nothing is stored. The lock and used lists are kept for the project, the last
    // used values per user.
    static QString ProjPref(const QString& projId, QLatin1String key, bool perUser)
    {
        QString value;
        CSbvProjDBMgr::Get()->GetProjPref(projId, key, value, perUser);
        return value;
    }

    MemProjDflts m_projDflts;
};

}  // namespace

TEST_F(BrkdnMgrTest, CategoriesAreStoredAndLookedUp)
{
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    EXPECT_TRUE(mgr.Cats().empty());
    CSbvBrkdnCat* zone = AddCategory(QStringLiteral("Zone"));
    CSbvBrkdnCat* level = AddCategory(QStringLiteral("Level"), 1, 0);
    ASSERT_TRUE(zone && level);
    EXPECT_FALSE(zone->Guid.isEmpty());
    EXPECT_NE(zone->ID, level->ID);
    EXPECT_EQ(mgr.LookupCat(zone->ID), zone);
    EXPECT_EQ(mgr.FindCatByID(level->ID), level);
    // Indexes follow the order of adding, so the second category is at 1; an unknown ID gives -1.
    EXPECT_EQ(mgr.FindCatIndex(level->ID), 1);
    EXPECT_EQ(mgr.FindCatIndex(QStringLiteral("999")), -1);
    EXPECT_EQ(mgr.FindCatByGuid(level->Guid), level);
    EXPECT_EQ(mgr.IsCaseSpec(level->ID), 0);
    // An unknown category counts as case-sensitive, the stricter of the two answers.
    EXPECT_EQ(mgr.IsCaseSpec(QStringLiteral("999")), 1);
    // Copies are taken because destroying the manager below ends the life of the objects both
    // pointers refer to.
    const CSbvBrkdnCat zoneCopy = *zone;
    const QString levelId = level->ID;
    // Another manager (another program instance) reads the same categories.
    DestroyBrkdnMgr();
    CSbvBrkdnMgr& other = CSbvBrkdnMgr::Get();
    ASSERT_EQ(other.Cats().size(), 2u);
    const CSbvBrkdnCat* read = other.LookupCat(zoneCopy.ID);
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read == zoneCopy);
    ASSERT_TRUE(other.LookupCat(levelId));
    EXPECT_EQ(other.LookupCat(levelId)->Locked, 1);
    EXPECT_EQ(other.LookupCat(levelId)->CaseSpec, 0);
}

TEST_F(BrkdnMgrTest, EqualDescriptionsKeepTheirListOrderWhenSorted)
{
    AddCategory(QStringLiteral("b"));
    AddCategory(QStringLiteral("Same"));
    AddCategory(QStringLiteral("A"));
    AddCategory(QStringLiteral("Same"));
    std::vector<int> order;
    CSbvBrkdnMgr::Get().SortCatIndex(order);
    // The result lists the indexes in sorted order: A is at 2, the two equal ones at 1 and 3, and
    // b at 0. The small b comes last because its byte value is above that of every capital letter.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3, 0})) << "bytes: capitals first";
}

TEST_F(BrkdnMgrTest, TheCategoryStreamLeavesProjectFieldsOutOfTheRowForm)
{
    CSbvBrkdnCat cat;
    cat.ID = QStringLiteral("7");
    cat.Desc = QStringLiteral("Phase");
    cat.MLen = 12;
    cat.ProjLock = 1;
    cat.MRU = QStringLiteral("never");
    CRStrmStrOut row;
    cat.Write(row, true);
    // The row form has neither the ID nor the project's lock and last used value, since the row
    // belongs to all projects.
    EXPECT_EQ(row.GetBuffer(), QByteArray("Desc(\"Phase\") Guid(\"\") MLen(12) PLen(1) CaseSpec(1) Locked(0) NewProj(1) "));
    CRStrmStrOut full;
    cat.Write(full, false);
    CRStrmStrIn in(full.GetBuffer());
    CSbvBrkdnCat read;
    read.Read(in);
    // The last used value is not written in the full form either, yet the two compare equal, so
    // the comparison takes no notice of MRU.
    EXPECT_TRUE(read == cat);
    EXPECT_TRUE(read.MRU.isEmpty());
    CSbvBrkdnDflt dflt(QStringLiteral("7"), QStringLiteral("a very long default value of forty chars"), QStringLiteral("3"));
    // The key is the value in upper case cut to 30 characters. Two long values that differ only
    // after that share one key.
    EXPECT_EQ(dflt.GetDfltKey(), QStringLiteral("A VERY LONG DEFAULT VALUE OF F"));
}

TEST_F(BrkdnMgrTest, TheProjectStateIsKeptPerProject)
{
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    // The two categories differ in both flags: the zone is locked and used by new projects, the
    // level neither. IDs are kept instead of pointers because SetProject may replace the objects.
    const QString zone = AddCategory(QStringLiteral("Zone"), 1)->ID;
    const QString level = AddCategory(QStringLiteral("Level"), 0, 1, 0)->ID;
    mgr.SetProject(QStringLiteral("4"));
    EXPECT_EQ(mgr.LookupCat(zone)->ProjLock, 1) << "without a stored lock list the category's own flag";
    EXPECT_EQ(mgr.LookupCat(zone)->ProjUsed, 1);
    EXPECT_EQ(mgr.LookupCat(level)->ProjUsed, 0) << "without a stored used list the new-project flag";
    // These changes are made in memory only; they are stored when the next SetProject leaves
    // project 4.
    mgr.LookupCat(zone)->ProjLock = 0;
    mgr.LookupCat(level)->ProjUsed = 1;
    mgr.LookupCat(level)->ProjLock = 1;
    mgr.SetMRU(level, QStringLiteral("L3"));
    // A last used value for an unknown category is dropped, so the stored text below holds just
    // the two real ones.
    mgr.SetMRU(QStringLiteral("999"), QStringLiteral("ignored"));
    mgr.SetProject(QStringLiteral("5"));
    EXPECT_EQ(ProjPref(QStringLiteral("4"), RProjPref::WorkBrkdnLock, false), level);
    EXPECT_EQ(ProjPref(QStringLiteral("4"), RProjPref::WorkBrkdnUsed, false), zone + QLatin1Char(',') + level);
    // The text is made of pairs of ID and value, with an empty value keeping its place. With the
    // IDs 1 and 2 it reads 1,,2,L3.
    EXPECT_EQ(ProjPref(QStringLiteral("4"), RProjPref::WorkBrkdnMRU, true),
              zone + QStringLiteral(",,") + level + QStringLiteral(",L3"));
    EXPECT_EQ(mgr.GetProjectID(), QStringLiteral("5"));
    // Project 5 has nothing stored, so the level falls back to its new-project flag, and no value
    // of project 4 may be carried over.
    EXPECT_EQ(mgr.LookupCat(level)->ProjUsed, 0);
    EXPECT_TRUE(mgr.LookupCat(level)->MRU.isEmpty());
    mgr.SetProject(QStringLiteral("4"));
    EXPECT_EQ(mgr.LookupCat(zone)->ProjLock, 0);
    EXPECT_EQ(mgr.LookupCat(level)->ProjLock, 1);
    EXPECT_EQ(mgr.LookupCat(level)->ProjUsed, 1);
    EXPECT_EQ(mgr.LookupCat(level)->MRU, QStringLiteral("L3"));
    // A used list without the category leaves it used as loaded.
    CSbvProjDBMgr::Get()->SetProjPref(QStringLiteral("6"), RProjPref::WorkBrkdnUsed, level, false);
    mgr.SetProject(QStringLiteral("6"));
    EXPECT_EQ(mgr.LookupCat(zone)->ProjUsed, 1);
    // The level is used here because the stored list names it, although its own new-project flag
    // is 0.
    EXPECT_EQ(mgr.LookupCat(level)->ProjUsed, 1);
}

TEST_F(BrkdnMgrTest, SettingTheSameProjectReloadsOnlyAfterAChange)
{
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    const QString zone = AddCategory(QStringLiteral("Zone"))->ID;
    // The counter lives in the database and is how program instances learn of each other's
    // changes.
    const int count = ReadBrkdnChgCnt();
    EXPECT_EQ(count, 1) << "adding a category counts a change";
    mgr.SetProject(QStringLiteral("4"));
    CSbvBrkdnCat* before = mgr.LookupCat(zone);
    // This value is not stored yet, so it serves as a mark: it would be lost if the next
    // SetProject reloaded without saving.
    before->MRU = QStringLiteral("in memory");
    mgr.SetProject(QStringLiteral("4"));
    EXPECT_EQ(mgr.LookupCat(zone), before) << "no change, no reload";
    EXPECT_EQ(before->MRU, QStringLiteral("in memory"));
    // Another program instance renames the category and counts the change.
    CSbvBrkdnCat renamed = *before;
    renamed.Desc = QStringLiteral("Area");
    QString message;
    // Writing through the database manager goes past mgr, which still holds the old name. Only the
    // counter raised on the next line tells it to reload.
    ASSERT_TRUE(CSbvStdsDBMgr::Get().UpdateBrkdnCat(renamed, nullptr, message)) << qPrintable(message);
    EXPECT_EQ(BumpBrkdnChgCnt(), count + 1);
    mgr.SetProject(QStringLiteral("4"));
    // The category is looked up afresh because the pointer taken before may not survive the
    // reload.
    EXPECT_EQ(mgr.LookupCat(zone)->Desc, QStringLiteral("Area"));
    EXPECT_EQ(mgr.LookupCat(zone)->MRU, QStringLiteral("in memory")) << "saved before the reload";
}

TEST_F(BrkdnMgrTest, UpdatesAndTheirFailures)
{
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    CSbvBrkdnCat* zone = AddCategory(QStringLiteral("Zone"));
    AddStdsDefault(zone->ID, QStringLiteral("North"));
    CSbvBrkdnCat changed = *zone;
    changed.Desc = QStringLiteral("Zones");
    changed.MLen = 8;
    // A successful update changes the manager's own object and returns it, so pointers held by
    // callers stay good and show the new values.
    EXPECT_EQ(mgr.UpdateCat(changed, nullptr), zone);
    EXPECT_EQ(zone->Desc, QStringLiteral("Zones"));
    // The default counter survives the rewrite: the next default gets ID 2.
    CSbvBrkdnDflt second(zone->ID, QStringLiteral("South"), QString());
    QString error;
    ASSERT_TRUE(AddBrkdnDflt(second, error));
    // The counter of default IDs is kept with the category, and North already took 1. A rewrite
    // that reset it would hand out 1 again.
    EXPECT_EQ(second.DfltID, QStringLiteral("2"));
    // This record is read before the next update, which makes it out of date on purpose. Passing
    // it later lets UpdateCat notice that the stored category is no longer the one the caller
    // started from.
    const std::unique_ptr<CRDataRec> stale = CSbvStdsDBMgr::Get().FindBrkdnCat(zone->ID, FALSE);
    changed.Desc = QStringLiteral("Again");
    ASSERT_EQ(mgr.UpdateCat(changed, nullptr), zone);
    {
        RMsgBoxRecorder boxes;
        changed.Desc = QStringLiteral("Lost");
        // A refused update still returns the manager's object, so a result that is not null does
        // not mean the change was stored.
        EXPECT_EQ(mgr.UpdateCat(changed, stale.get()), zone);
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Breakdopwn category has been changed by another user")});
        EXPECT_EQ(zone->Desc, QStringLiteral("Again")) << "the old values come back";
    }
    // Gone meanwhile: deleted by another instance behind the manager's back.
    QString message;
    ASSERT_TRUE(CSbvStdsDBMgr::Get().DeleteBrkdnCat(zone->ID, message));
    RMsgBoxRecorder boxes;
    // The category is gone from the database but the manager still holds it, so the object comes
    // back with a message. Null is returned only for an ID the manager does not know, as in the
    // last check.
    EXPECT_EQ(mgr.UpdateCat(changed, nullptr), zone);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Work Breakdown Category not found")});
    CSbvBrkdnCat unknown;
    unknown.ID = QStringLiteral("999");
    EXPECT_EQ(mgr.UpdateCat(unknown, nullptr), nullptr);
}

TEST_F(BrkdnMgrTest, ACategoryGoesWithItsDefaultsOrNotAtAll)
{
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    const QString zone = AddCategory(QStringLiteral("Zone"))->ID;
    const QString level = AddCategory(QStringLiteral("Level"))->ID;
    AddStdsDefault(zone, QStringLiteral("North"));
    AddStdsDefault(zone, QStringLiteral("South"));
    AddStdsDefault(level, QStringLiteral("L1"));
    const int count = ReadBrkdnChgCnt();
    // Makes the deletion of the category row fail. The defaults are deleted before it, so this
    // reaches the point where half the work is done and has to be undone.
    RefuseStdsDeletes("WBStdsCat");
    {
        RMsgBoxRecorder boxes;
        EXPECT_FALSE(mgr.DeleteCat(zone));
        ASSERT_EQ(boxes.Requests().size(), 1u);
        // Only the start is compared, because the part in brackets depends on the error the
        // database gives.
        EXPECT_TRUE(boxes.Texts().front().startsWith(QStringLiteral("Unable to delete breakdown category \"%1\" (").arg(zone)));
    }
    EXPECT_TRUE(mgr.LookupCat(zone));
    CSbvBrkdnDfltPtrArray dflts;
    // An empty project ID lists the standards defaults alone.
    mgr.ListDflts(QString(), zone, dflts);
    EXPECT_EQ(Values(dflts), (QStringList{QStringLiteral("North"), QStringLiteral("South")}))
        << "the defaults deleted first came back with the category";
    // A deletion that was rolled back must not raise the counter, or other instances would reload
    // for nothing.
    EXPECT_EQ(ReadBrkdnChgCnt(), count);
    EXPECT_FALSE(mgr.DeleteCat(QStringLiteral("999")));
}

TEST_F(BrkdnMgrTest, DeletingACategoryTakesItsDefaults)
{
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    const QString zone = AddCategory(QStringLiteral("Zone"))->ID;
    const QString level = AddCategory(QStringLiteral("Level"))->ID;
    AddStdsDefault(zone, QStringLiteral("North"));
    AddStdsDefault(level, QStringLiteral("L1"));
    const int count = ReadBrkdnChgCnt();
    ASSERT_TRUE(mgr.DeleteCat(zone));
    EXPECT_EQ(mgr.LookupCat(zone), nullptr);
    EXPECT_EQ(mgr.Cats().size(), 1u);
    EXPECT_EQ(ReadBrkdnChgCnt(), count + 1);
    CSbvBrkdnDfltPtrArray dflts;
    // Asks the database directly, so that the check does not depend on what the manager keeps in
    // memory.
    CSbvStdsDBMgr::Get().ListBrkdnDflts(zone, dflts);
    EXPECT_TRUE(dflts.empty());
    CSbvStdsDBMgr::Get().ListBrkdnDflts(level, dflts);
    // The other category's default must survive, which shows that the deletion is limited to the
    // one category ID.
    EXPECT_EQ(Values(dflts), QStringList{QStringLiteral("L1")});
}

TEST_F(BrkdnMgrTest, LockedCategoriesAcceptOnlyDefaults)
{
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    // Both are locked, but the first ignores case (CaseSpec 0) and the second does not.
    const QString anyCase = AddCategory(QStringLiteral("Zone"), 1, 0)->ID;
    const QString exact = AddCategory(QStringLiteral("Code"), 1, 1)->ID;
    const QString open = AddCategory(QStringLiteral("Note"))->ID;
    AddStdsDefault(anyCase, QStringLiteral("North"));
    AddStdsDefault(exact, QStringLiteral("North"));
    mgr.SetProject(QStringLiteral("4"));
    struct Case {
        QString cat;
        const char* value;
        bool free;
    };
    // In a locked category a value is free only if it is one of the defaults. So north passes
    // where case is ignored and fails where it counts. An unlocked category takes any value, an
    // unknown one none.
    const Case cases[] = {{anyCase, "north", true}, {exact, "north", false}, {exact, "North", true},
                          {anyCase, "West", false}, {open, "anything", true}, {QStringLiteral("999"), "x", false}};
    for (const Case& c : cases)
        EXPECT_EQ(mgr.IsValueFree(c.cat, QString::fromLatin1(c.value), true), c.free) << qPrintable(c.cat) << c.value;
    QString id;
    EXPECT_EQ(mgr.LookupDflt(CSbvBrkdnDflt(exact, QStringLiteral("North"), QString()), &id), CSbvBrkdnMgr::DfltStds);
    // North is the first default of its category and gets 1, although another category already has
    // one: default IDs are counted per category.
    EXPECT_EQ(id, QStringLiteral("1"));
    EXPECT_EQ(mgr.LookupDflt(CSbvBrkdnDflt(QStringLiteral("999"), QStringLiteral("North"), QString())),
              CSbvBrkdnMgr::DfltNone);
    // A category locked only for the project.
    mgr.LookupCat(open)->ProjLock = 1;
    EXPECT_FALSE(mgr.IsValueFree(open, QStringLiteral("anything"), true));
    // The last argument decides whether the project's lock counts. Without it only the category's
    // own flag is looked at, and this one is not locked.
    EXPECT_TRUE(mgr.IsValueFree(open, QStringLiteral("anything"), false));
}

TEST_F(BrkdnMgrTest, TypedValuesBecomeProjectDefaults)
{
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    const QString note = AddCategory(QStringLiteral("Note"))->ID;
    const QString locked = AddCategory(QStringLiteral("Zone"), 1)->ID;
    AddStdsDefault(note, QStringLiteral("Standard"));
    mgr.SetProject(QStringLiteral("4"));
    EXPECT_EQ(mgr.AddValueIfNew(note, QStringLiteral("   "), QStringLiteral("4")), 0) << "blanks are never stored";
    // A value that is already a standards default is not stored again for the project.
    EXPECT_EQ(mgr.AddValueIfNew(note, QStringLiteral("Standard"), QStringLiteral("4")), 0);
    EXPECT_EQ(mgr.AddValueIfNew(note, QStringLiteral("Typed"), QString()), 0) << "no standards default without a project";
    // Typing cannot extend a locked category, even with a project given.
    EXPECT_EQ(mgr.AddValueIfNew(locked, QStringLiteral("Typed"), QStringLiteral("4")), 0);
    EXPECT_EQ(mgr.AddValueIfNew(note, QStringLiteral("Typed"), QStringLiteral("4")), 1);
    // The second call finds the value stored by the first and adds nothing, so the store holds one
    // row.
    EXPECT_EQ(mgr.AddValueIfNew(note, QStringLiteral("Typed"), QStringLiteral("4")), 0);
    ASSERT_EQ(m_projDflts.rows.size(), 1u);
    EXPECT_EQ(m_projDflts.rows[0].ProjID, QStringLiteral("4"));
    EXPECT_EQ(mgr.LookupDflt(CSbvBrkdnDflt(note, QStringLiteral("Typed"), QStringLiteral("4"))), CSbvBrkdnMgr::DfltProj);
    // Without a project ID only the standards are searched, so the same value is not found.
    EXPECT_EQ(mgr.LookupDflt(CSbvBrkdnDflt(note, QStringLiteral("Typed"), QString())), CSbvBrkdnMgr::DfltNone);
    CSbvBrkdnDfltPtrArray dflts;
    mgr.ListDflts(QStringLiteral("4"), note, dflts);
    // The standards defaults come first and the project's own follow.
    EXPECT_EQ(Values(dflts), (QStringList{QStringLiteral("Standard"), QStringLiteral("Typed")}));
    dflts.clear();
    mgr.ListDflts(QString(), note, dflts);
    EXPECT_EQ(Values(dflts), QStringList{QStringLiteral("Standard")});
    // Without a store of project defaults the project's part is missing, and adding fails.
    CSbvBrkdnMgr::SetProjDflts(nullptr);
    // The standards defaults can still be searched here, but a new value has nowhere to go, so the
    // result is 0 and not an error.
    EXPECT_EQ(mgr.AddValueIfNew(note, QStringLiteral("Other"), QStringLiteral("4")), 0);
    CSbvBrkdnDflt dflt(note, QStringLiteral("Other"), QStringLiteral("4"));
    QString error;
    EXPECT_FALSE(AddBrkdnDflt(dflt, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(BrkdnMgrTest, DefaultsByPrefixUpToALimit)
{
    CSbvBrkdnMgr& mgr = CSbvBrkdnMgr::Get();
    const QString note = AddCategory(QStringLiteral("Note"))->ID;
    for (const char* v : {"Wall A", "wall b", "Window", "Wall C"})
        AddStdsDefault(note, QString::fromLatin1(v));
    // The project ID sends this default to the project's store, while the four above go to the
    // standards.
    CSbvBrkdnDflt mine(note, QStringLiteral("Wall P"), QStringLiteral("4"));
    QString error;
    ASSERT_TRUE(AddBrkdnDflt(mine, error));
    CSbvBrkdnDfltPtrArray dflts;
    mgr.ListDfltsByPrefix(QStringLiteral("4"), note, QStringLiteral("wal"), false, dflts, 0);
    // Window does not start with the prefix and drops out; wall b stays because case is ignored.
    // The project's Wall P follows the standards defaults.
    EXPECT_EQ(Values(dflts), (QStringList{QStringLiteral("Wall A"), QStringLiteral("wall b"), QStringLiteral("Wall C"),
                                          QStringLiteral("Wall P")}));
    dflts.clear();
    mgr.ListDfltsByPrefix(QStringLiteral("4"), note, QStringLiteral("Wal"), true, dflts, 0);
    // Now wall b is left out too, as it does not start with a capital W.
    EXPECT_EQ(Values(dflts), (QStringList{QStringLiteral("Wall A"), QStringLiteral("Wall C"), QStringLiteral("Wall P")}))
        << "exact: the value starts with the prefix as typed";
    dflts.clear();
    // Three standards defaults fit and use up the limit, so Wall P has no place. With a limit of 4
    // in the next call one place is left, and it comes last.
    mgr.ListDfltsByPrefix(QStringLiteral("4"), note, QStringLiteral("wal"), false, dflts, 3);
    EXPECT_EQ(dflts.size(), 3u) << "the project's defaults only fill the rest of the limit";
    dflts.clear();
    mgr.ListDfltsByPrefix(QStringLiteral("4"), note, QStringLiteral("wal"), false, dflts, 4);
    EXPECT_EQ(Values(dflts).back(), QStringLiteral("Wall P"));
}

TEST_F(BrkdnMgrTest, AStandardsDefaultChangesItsValue)
{
    const QString note = AddCategory(QStringLiteral("Note"))->ID;
    AddStdsDefault(note, QStringLiteral("Old"));
    CSbvBrkdnDfltPtrArray dflts;
    CSbvStdsDBMgr::Get().ListBrkdnDflts(note, dflts);
    ASSERT_EQ(dflts.size(), 1u);
    // The default is found by the value in dflts[0]; the new value and tool tip are passed
    // separately and do not change that object.
    ASSERT_TRUE(ChangeBrkdnDflt(*dflts[0], QStringLiteral("New"), QStringLiteral("tip")));
    QString id;
    EXPECT_TRUE(CSbvStdsDBMgr::Get().FindBrkdnDfltByKey(CSbvBrkdnDflt(note, QStringLiteral("New"), QString()), true, &id));
    // The default keeps its ID when its value changes, so it is the same entry and not a deletion
    // followed by an addition.
    EXPECT_EQ(id, dflts[0]->DfltID);
    EXPECT_FALSE(CSbvStdsDBMgr::Get().FindBrkdnDfltByKey(CSbvBrkdnDflt(note, QStringLiteral("Old"), QString()), true, nullptr));
    CSbvBrkdnDfltPtrArray after;
    CSbvStdsDBMgr::Get().ListBrkdnDflts(note, after);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]->ToolTip, QStringLiteral("tip"));
    // dflts[0] still says Old, which is no longer stored, so a change based on outdated values
    // fails.
    EXPECT_FALSE(ChangeBrkdnDflt(*dflts[0], QStringLiteral("Newer"), QString())) << "the old value is gone";
}

TEST_F(BrkdnMgrTest, TheProjectStateOfAnImportedMap)
{
    const QString zone = AddCategory(QStringLiteral("Zone"))->ID;
    const QString guid = CSbvBrkdnMgr::Get().LookupCat(zone)->Guid;
    // The map keys a and b play no part in the result: an imported category is matched to a local
    // one by its Guid, and the local ID is what gets stored.
    CSbvBrkdnCatMap imported;
    auto byGuid = std::make_unique<CSbvBrkdnCat>();
    byGuid->Guid = guid;
    byGuid->ProjLock = 1;
    byGuid->MRU = QStringLiteral("A");
    imported[QStringLiteral("a")] = std::move(byGuid);
    auto stranger = std::make_unique<CSbvBrkdnCat>();
    // No local category has this Guid, so the entry must leave no trace in the stored lists.
    stranger->Guid = QStringLiteral("unknown");
    imported[QStringLiteral("b")] = std::move(stranger);
    // Writes the state for project 8 without making it the manager's current project.
    SaveBrkdnProjState(QStringLiteral("8"), imported);
    EXPECT_EQ(ProjPref(QStringLiteral("8"), RProjPref::WorkBrkdnLock, false), zone);
    // The imported value A is stored under the local ID of the zone, as one pair and without a
    // trailing comma.
    EXPECT_EQ(ProjPref(QStringLiteral("8"), RProjPref::WorkBrkdnMRU, true), zone + QStringLiteral(",A"));
    DeleteBrkdnCatMap(imported);
    EXPECT_TRUE(imported.empty());
    EXPECT_EQ(FormatIntStatic(42), QStringLiteral("42"));
}
