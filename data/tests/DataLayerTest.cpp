// The object model over a local database: field lookup along join chains, keys, partial-key
// walks, record buffers and table dumps.
#include "data/tests/engine/EngineEnv.h"

#include "data/DataItr.h"
#include "foundation/ErrorSet.h"
#include "data/LkupLst.h"
#include "foundation/StrmTxt.h"
#include "foundation/Var.h"

#include <stdexcept>

namespace {

// Items has two indexes, counted from 0: index 0 orders by Cat then Name, index 1 by Qty, Cat,
// Name. The tests below pass these numbers literally, and the join test counts on seven fields
// here and two in Cats, so a changed field or index shifts their expected values.
const QByteArray kSchema = R"(Version("0001")
List { Abbrv("K") Name("Kinds") Item { Abbrv("W") Desc("Wall") } }
SrcCtr {
 Name("Items")
 Variable(1)
 Fld { Name("Cat") Len(4) }
 Fld { Name("Name") Len(12) }
 Fld { Name("Qty") Type("N") Dec(2) }
 Fld { Name("Done") Type("B") }
 Fld { Name("Day") Type("D") }
 Fld { Name("When") Type("DT") }
 Fld { Name("At") Type("T") }
 Index { FldAscend("Cat") FldAscend("Name") }
 Index { FldAscend("Qty") FldAscend("Cat") FldAscend("Name") }
}
SrcCtr {
 Name("Cats")
 Fld { Name("Cat") Len(4) }
 Fld { Name("Title") Len(20) }
 Index { FldAscend("Cat") }
}
)";

class DataLayerTest : public ::testing::Test {
protected:
    // An ASSERT that fails here makes GoogleTest skip the test body, so the bodies use m_items and
    // m_cats without checking them for null.
    void SetUp() override
    {
        m_session = TestSession(RTestEngine::Sqlite);
        m_db = TestDatabase(m_session, kSchema);
        QString error;
        ASSERT_EQ(m_db->Open(TestDbPath(RTestEngine::Sqlite, QStringLiteral("Items.ctr")), 1, &error), 1)
            << qPrintable(error);
        m_items = m_db->GetSource(QStringLiteral("Items"));
        m_cats = m_db->GetSource(QStringLiteral("Cats"));
    }

    // The lookup result is dereferenced unchecked, so name must be a field of t itself. The
    // reference is to the table's own field object, which is why tests can compare its address.
    const CRDataFld& F(CRDataSrc* t, const char* name) { return *t->FieldByName(QString::fromLatin1(name)); }

    // Goes through a cleared record, so Done, Day, When and At stay at their cleared values. The
    // added record becomes the table's current one, and several tests call GetCurRec or
    // NewKeyFromCur straight afterwards. The ASSERT leaves only this function on failure; the
    // calling test runs on.
    void Add(const char* cat, const char* name, double qty)
    {
        std::unique_ptr<CRDataRec> rec = m_items->NewRec();
        m_items->NewRecClear(*rec);
        CRErrorSet errors;
        CRVar v;
        v.SetStr(QString::fromLatin1(cat));
        rec->SetFieldValue(F(m_items, "Cat"), v, errors);
        v.SetStr(QString::fromLatin1(name));
        rec->SetFieldValue(F(m_items, "Name"), v, errors);
        v.SetDouble(qty);
        rec->SetFieldValue(F(m_items, "Qty"), v, errors);
        ASSERT_EQ(m_items->Add(*rec), DataOk) << cat << name;
    }

    // Reads from the record the table stands on at that moment, so a walk has to call this before
    // its body moves the table.
    QString Name()
    {
        QString text;
        F(m_items, "Name").GetText(text);
        return text;
    }

    std::shared_ptr<CRDbSession> m_session;
    // Declared after the session, so it is destroyed before it. The two raw pointers below belong
    // to this object and dangle once it is reset.
    std::unique_ptr<CRDBaseCtr> m_db;
    CRDataSrc* m_items = nullptr;
    CRDataSrc* m_cats = nullptr;
};

}  // namespace

TEST_F(DataLayerTest, FieldsAreFoundAlongTheJoinChain)
{
    m_items->SetJoined(m_cats);
    // Seven fields of Items plus two of Cats. Positions run on through the joined table: 0 to 6
    // are Items, 7 is Cats.Cat and 8 is Cats.Title, so 9 is the first position past the end.
    EXPECT_EQ(m_items->FieldCount(), 9);
    EXPECT_EQ(m_items->GetFieldAt(8), m_cats->FieldByName(QStringLiteral("Title")));
    EXPECT_EQ(m_items->GetFieldAt(7), m_cats->FieldByName(QStringLiteral("Cat")));
    EXPECT_FALSE(m_items->GetFieldAt(9));
    EXPECT_FALSE(m_items->GetFieldAt(-1));
    struct Case {
        const char* name;
        const CRDataFld* found;
    };
    // The expected values are field objects, not names: a plain "Cat" exists in both tables and
    // must give the one in Items, while "title" is missing there and is found one step along the
    // chain. Lower-case spellings show that table and field names match regardless of case.
    const Case cases[] = {
        {"Cats.Cat", m_cats->FieldByName(QStringLiteral("Cat"))},
        {"items.cat", m_items->FieldByName(QStringLiteral("Cat"))},
        {"Cat", m_items->FieldByName(QStringLiteral("Cat"))},
        {"title", m_cats->FieldByName(QStringLiteral("Title"))},
        {"Items.Title", nullptr},  // qualified with this table: the chain is not searched
        {"Other.Cat", nullptr},
        {"Nothing", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_items->FindField(QString::fromLatin1(c.name)), c.found) << c.name;

    // Values and records follow the chain too.
    ASSERT_EQ(m_db->GetListCount(), 1);
    EXPECT_EQ(m_db->GetListAt(0)->GetItem(0)->desc, QLatin1String("Wall"));
    std::unique_ptr<CRDataRec> rec = m_items->NewRec();
    // With the join in place, NewRec makes a record for Cats as well, and that record points back
    // to the one it hangs on.
    ASSERT_TRUE(rec->GetJoined());
    EXPECT_EQ(rec->GetJoined()->GetOwner(), rec.get());
    CRErrorSet errors;
    CRVar v;
    v.SetStr(QStringLiteral("Bricks"));
    // Title belongs to Cats, so the value passes through the Items record into the joined one.
    // Note the opposite results: SetFieldValue gives 0 for success, GetFieldValue gives 1.
    EXPECT_EQ(rec->SetFieldValue(*m_items->FindField(QStringLiteral("Title")), v, errors), 0);
    CRVar back;
    EXPECT_EQ(rec->GetFieldValue(*m_items->FindField(QStringLiteral("Title")), back), 1);
    EXPECT_EQ(back.GetStr(), QLatin1String("Bricks"));
    // A second schema, read from text and not opened, supplies a field that belongs to neither
    // joined table. Reading it must give 0 and setting it 1, both failures under the two
    // conventions.
    CRDBaseCtr other;
    CRStrmStrIn in(R"(SrcCtr { Name("X") Fld { Name("Y") Len(2) } Index { FldAscend("Y") } })");
    other.ReadSchema(in);
    const CRDataFld* foreign = other.GetSourceAt(0)->FieldAt(0);
    EXPECT_EQ(rec->GetFieldValue(*foreign, back), 0);
    EXPECT_EQ(rec->SetFieldValue(*foreign, v, errors), 1);
    EXPECT_EQ(m_items->GetFieldValue(*foreign, back), 0);
}

TEST_F(DataLayerTest, KeysHoldSegmentValuesAndCompareThem)
{
    // Index 1 has the segments Qty, Cat, Name. Setting just the last of them is enough to turn the
    // key's state to 1, even though the leading two have no value yet.
    std::unique_ptr<CRDataKey> key = m_items->NewKey(1);
    CRErrorSet errors;
    CRVar v;
    v.SetStr(QStringLiteral("Wall"));
    EXPECT_EQ(key->SetValue(F(m_items, "Name"), v, errors), 0);
    EXPECT_EQ(key->GetState(), 1);
    CRVar back;
    EXPECT_EQ(key->GetValue(F(m_items, "Name"), back), 1);
    EXPECT_EQ(back.GetStr(), QLatin1String("Wall"));
    // Done is in no index, so the key refuses it with an error text, and reading it back reports
    // 0.
    EXPECT_EQ(key->SetValue(F(m_items, "Done"), v, errors), 1);
    EXPECT_EQ(errors.GetErrorText(0), QLatin1String("Field is not part of key"));
    EXPECT_EQ(key->GetValue(F(m_items, "Done"), back), 0);

    // Builds a key with Qty alone set. The other segments are equally unset in each such key, so
    // comparing two of them is decided by the number.
    auto qtyKey = [&](double qty) {
        std::unique_ptr<CRDataKey> k = m_items->NewKey(1);
        CRVar n;
        n.SetDouble(qty);
        k->SetValue(F(m_items, "Qty"), n, errors);
        return k;
    };
    // Numbers compare as numbers, also in the engine's byte order, and read back exactly.
    EXPECT_LT(qtyKey(-5)->Compare(*qtyKey(3)), 0);
    // As text "10" would sort before "9.5"; as numbers it is the greater.
    EXPECT_GT(qtyKey(10)->Compare(*qtyKey(9.5)), 0);
    // Zero and minus zero differ in their bits as doubles but have to be the same key.
    EXPECT_EQ(qtyKey(0.0)->Compare(*qtyKey(-0.0)), 0);
    // Here the raw key bytes are compared rather than the keys. A plain IEEE double has its sign
    // bit set when negative, which would place -5 after 3 in unsigned byte order, so the stored
    // form has to differ from that.
    EXPECT_LT(static_cast<CRDKeyCtr&>(*qtyKey(-5)).Bytes(), static_cast<CRDKeyCtr&>(*qtyKey(3)).Bytes());
    EXPECT_EQ(qtyKey(-2.25)->GetValue(F(m_items, "Qty"), back), 1);
    EXPECT_EQ(back.GetDouble(), -2.25);
    // An empty key sorts before a set one, whichever side it is on.
    std::unique_ptr<CRDataKey> empty = m_items->NewKey(1);
    EXPECT_LT(empty->Compare(*qtyKey(1)), 0);
    EXPECT_GT(qtyKey(1)->Compare(*empty), 0);
    EXPECT_EQ(empty->Compare(*m_items->NewKey(1)), 0);
    // The copy has its own contents: it equals a key of 4 and can then be cleared back to state 0.
    std::unique_ptr<CRDataKey> copy = m_items->CloneKey(*qtyKey(4));
    EXPECT_EQ(copy->Compare(*qtyKey(4)), 0);
    copy->Clear();
    EXPECT_EQ(copy->GetState(), 0);

    // The table has indexes 0 and 1, so 2 is the first number out of range. That throws instead of
    // returning a status.
    EXPECT_THROW(m_items->NewKey(2), std::invalid_argument);
    EXPECT_THROW(m_items->First(0, 5), std::invalid_argument);
}

TEST_F(DataLayerTest, KeyFromCurrentRecord)
{
    Add("A", "Door", 2);
    std::unique_ptr<CRDataKey> key = m_items->NewKeyFromCur(1);
    ASSERT_EQ(key->GetState(), 1);
    CRVar v;
    key->GetValue(F(m_items, "Qty"), v);
    EXPECT_EQ(v.GetDouble(), 2);
    // A search that finds nothing leaves the table without a current record. KeyFromCur then has
    // nothing to copy and clears the key, so its earlier value of 2 does not linger.
    EXPECT_EQ(m_items->FindByKeyText(0, QStringLiteral("none"), 0), DataNotFound);
    m_items->KeyFromCur(*key);
    EXPECT_EQ(key->GetState(), 0);
}

TEST_F(DataLayerTest, PartialKeyWalksMatchIgnoringCase)
{
    // In index 0 these sort by bytes as A/Bcd, A/C, A/bCe, A/bx, AB/Bc, B/Bc. The expected lists
    // follow from that order, not from the order of adding.
    Add("A", "Bcd", 1);
    Add("A", "bx", 2);
    Add("A", "C", 3);
    Add("A", "bCe", 4);
    Add("B", "Bc", 5);
    Add("AB", "Bc", 6);
    struct Case {
        bool prefix;
        const char* first;
        const char* second;
        QStringList names;
    };
    // The start is found in byte order, then records are taken while they match ignoring case, up
    // to the first that does not. So prefix "Bc" under "A" gives Bcd and stops at C, although bCe
    // further on would match too. Without the prefix form a segment must match whole: "A" ends at
    // AB.
    const Case cases[] = {
        // Byte order: upper case before lower case, "A" before "AB".
        {false, "A", nullptr, {"Bcd", "C", "bCe", "bx"}},
        {false, "a", nullptr, {}},  // the search starts after every upper-case key
        {true, "A", "Bc", {"Bcd"}},
        {false, "A", "bx", {"bx"}},
        {false, "Z", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + (c.second ? c.second : ""));
        std::unique_ptr<CRDataItrPar> it = c.prefix ? std::make_unique<CRDataItrParLen>(*m_items, 0, false)
                                                    : std::make_unique<CRDataItrPar>(*m_items, 0, false);
        // The pointer handed to First decides whether there is a second segment: null means the
        // walk is bound by the first segment alone, which is not the same as an empty second
        // value.
        const QString second = QString::fromLatin1(c.second);
        QStringList seen;
        for (int ok = it->First(QString::fromLatin1(c.first), 0, c.second ? &second : nullptr); ok; ok = it->Next(0))
            seen << Name();
        EXPECT_EQ(seen, c.names);
    }
    // With a saved position the walk goes on even when the body moves the table elsewhere.
    CRDataItrPar it(*m_items, 0, true);
    QStringList seen;
    for (int ok = it.First(QStringLiteral("A"), 1); ok; ok = it.Next(1)) {
        // The name is taken before Last moves the table to B/Bc. Going on from there would end the
        // walk after one name, so Next has to return to the saved position first.
        seen << Name();
        m_items->Last(0, 0);
    }
    EXPECT_EQ(seen, (QStringList{"Bcd", "C", "bCe", "bx"}));
    const QString extra = QStringLiteral("x");
    // Index 0 has two segments, and "A" with two extra values makes three. Too many values throw,
    // as does the index number 3 below.
    EXPECT_THROW(it.First(QStringLiteral("A"), 0, &extra, &extra), std::invalid_argument);
    EXPECT_THROW(CRDataItrPar(*m_items, 3, false), std::invalid_argument);
}

TEST_F(DataLayerTest, PartialKeyWalkOnAnEmptyTableReleasesItsLocks)
{
    // Cats has no records in this test, so First finds nothing and returns 0; no Next call follows
    // that could end the walk.
    CRDataItrPar it(*m_cats, 0, false);
    EXPECT_EQ(it.First(QStringLiteral("A"), 1), 0);
    // Nothing is held: another session of this process can write at once.
    std::unique_ptr<CRDBaseCtr> db = TestDatabase(TestSession(RTestEngine::Sqlite), kSchema);
    QString error;
    // The first session stays open on the same file during this, so a lock left by the walk would
    // make the Add below fail.
    ASSERT_EQ(db->Open(m_db->GetFilePath(), 0, &error), 1) << qPrintable(error);
    CRDataSrc* cats = db->GetSource(QStringLiteral("Cats"));
    std::unique_ptr<CRDataRec> rec = cats->NewRec();
    cats->NewRecClear(*rec);
    EXPECT_EQ(cats->Add(*rec), DataOk);
}

TEST_F(DataLayerTest, RecordBuffers)
{
    std::unique_ptr<CRDataRec> rec = m_items->NewRec();
    // The concrete class is needed to see the raw bytes and lengths, which the general record
    // interface used elsewhere here is not asked for.
    auto& r = static_cast<CRDRecCtr&>(*rec);
    const int fixed = static_cast<CRDSrcCtr*>(m_items)->GetFixedLength();
    EXPECT_EQ(r.GetLength(), fixed);
    // Even without any variable text the buffer is four bytes longer than the record's length.
    EXPECT_EQ(r.GetBufSize(), fixed + 4);
    rec->SetVarText(QStringLiteral("notes"));
    // "notes" takes five bytes plus its closing zero, so the length grows by six. The byte check
    // below counts that zero as well.
    EXPECT_EQ(r.GetLength(), fixed + 6);
    EXPECT_EQ(r.Bytes().mid(fixed), QByteArray("notes", 6));
    std::unique_ptr<CRDataRec> copy = rec->Clone();
    EXPECT_EQ(static_cast<CRDRecCtr&>(*copy).Bytes(), r.Bytes());
    // Clear drops the variable part and zeroes the fixed part. The clone keeps its own bytes, so
    // Assign can bring back both the content and the longer length.
    rec->Clear();
    EXPECT_EQ(r.GetLength(), fixed);
    EXPECT_EQ(r.Bytes(), QByteArray(fixed, '\0'));
    rec->Assign(*copy);
    EXPECT_EQ(r.Bytes(), static_cast<CRDRecCtr&>(*copy).Bytes());
    // Nothing was added and the table was not positioned, so there is no current record and the
    // result is null.
    EXPECT_FALSE(m_items->GetCurRec());
}

TEST_F(DataLayerTest, TablesDumpEveryRecordAsAStream)
{
    Add("A", "Door \"x\"", 2.5);
    // Done, Day, When, At and the variable text are not covered by Add, so they are set on a copy
    // of the current record and written back with Update.
    std::unique_ptr<CRDataRec> rec = m_items->GetCurRec();
    CRErrorSet errors;
    CRVar v;
    v.SetBool(1);
    rec->SetFieldValue(F(m_items, "Done"), v, errors);
    v.SetDate(2024, 12, 25);
    rec->SetFieldValue(F(m_items, "Day"), v, errors);
    v.SetDateTime(2024, 12, 25, 9, 30, 0);
    rec->SetFieldValue(F(m_items, "When"), v, errors);
    v.SetTime(7, 5, 0);
    rec->SetFieldValue(F(m_items, "At"), v, errors);
    rec->SetVarText(QStringLiteral("more"));
    ASSERT_EQ(m_items->Update(*rec, nullptr), DataOk);
    Add("B", "Wall", 0);
    CRStrmStrOut out;
    m_items->WriteToStream(out);
    // Qty is written with the two decimals of its schema. Times are plain numbers without leading
    // zeros: 9:30:00 gives 93000 and 7:05:00 gives 70500. In the second record the empty Day, When
    // and variable text are left out, while Done and Qty are written even when zero.
    EXPECT_EQ(QString::fromUtf8(out.GetText()).toStdString(),
              QByteArray("RDataSrc{ Name(\"Items\") "
                         "Rec{ Cat(\"A\") Name(\"Door \\\"x\\\"\") Qty(2.50) Done(1) Day(\"20241225\") "
                         "When(\"20241225-93000\") At(\"70500\") VarData(\"more\") } "
                         // A cleared record's time is midnight: all its bytes are zero.
                         "Rec{ Cat(\"B\") Name(\"Wall\") Qty(0.00) Done(0) At(\"0\") } } ")
                  .toStdString());
    QString text;
    // FormatField works on the current record, so the table is first put on the record with the
    // date. After the failed search below there is no current record, and it returns 0.
    ASSERT_EQ(m_items->First(0, 0), DataOk);
    EXPECT_EQ(m_items->FormatField(F(m_items, "Day"), text), 1);
    EXPECT_EQ(text, QLatin1String("12/25/2024"));
    m_items->FindByKeyText(0, QStringLiteral("none"), 0);
    EXPECT_EQ(m_items->FormatField(F(m_items, "Day"), text), 0);
}

TEST_F(DataLayerTest, UpdateFieldWritesOneFieldOverWhatIsStored)
{
    Add("A", "Door", 1);
    // Both copies are taken before either is written. When mine is saved, its Done is therefore
    // out of date, and writing the whole record would undo the change made through theirs.
    std::unique_ptr<CRDataRec> mine = m_items->GetCurRec();
    std::unique_ptr<CRDataRec> theirs = m_items->GetCurRec();
    CRErrorSet errors;
    CRVar v;
    v.SetBool(1);
    theirs->SetFieldValue(F(m_items, "Done"), v, errors);
    ASSERT_EQ(m_items->Update(*theirs, nullptr), DataOk);

    v.SetDouble(4.5);
    mine->SetFieldValue(F(m_items, "Qty"), v, errors);
    QString error;
    ASSERT_TRUE(mine->UpdateField(F(m_items, "Qty"), error)) << qPrintable(error);
    // Reads the record again by its key, so the texts checked below come from the table and not
    // from the copy in memory.
    ASSERT_EQ(m_items->FindEqual(*mine->GetKey(), 0), DataOk);
    QString text;
    F(m_items, "Qty").GetText(text);
    EXPECT_EQ(text, QLatin1String("4.5"));
    F(m_items, "Done").GetText(text);
    EXPECT_EQ(text, QLatin1String("Yes")) << "the other user's change is kept";
}

TEST_F(DataLayerTest, UpdateFieldOfADeletedRecordTellsSo)
{
    Add("A", "Door", 1);
    std::unique_ptr<CRDataRec> mine = m_items->GetCurRec();
    ASSERT_EQ(m_items->DeleteCur(), DataOk);
    QString error;
    // The copy in memory outlives the stored record. UpdateField must report the deletion and must
    // not add the record again, which the count of 0 confirms.
    EXPECT_FALSE(mine->UpdateField(F(m_items, "Qty"), error));
    EXPECT_EQ(error, QLatin1String("Record has been deleted"));
    EXPECT_EQ(m_items->RecordCount(), 0);
}

namespace {

// Refuses in one of the two hooks that UpdateField asks.
class RRefusingHelper : public CRDHelper {
public:
    explicit RRefusingHelper(bool inBefore) : m_inBefore(inBefore) {}
    int BeforeUpdate(const CRDataRec&, CRErrorSet& errors) override { return Answer(errors, true); }
    int CheckRecord(const CRDataRec&, int flag, CRErrorSet& errors) override
    {
        m_flag = flag;
        return Answer(errors, false);
    }
    // Stays at -1 until CheckRecord is called, so a test can tell "not asked" from being asked
    // with flag 0.
    int m_flag = -1;

private:
    // Each hook passes in which one it is. The hook that was not chosen returns 1, which lets the
    // update go on without an error; the chosen one adds its message and returns 0.
    int Answer(CRErrorSet& errors, bool before)
    {
        if (before != m_inBefore)
            return 1;
        errors.AddError(1, before ? QStringLiteral("Not now") : QStringLiteral("Quantity is locked"), 0);
        return 0;
    }
    bool m_inBefore;
};

}  // namespace

TEST_F(DataLayerTest, UpdateFieldIsRefusedByEitherHelperHook)
{
    const struct {
        bool inBefore;
        const char* message;
    } cases[] = {{true, "Not now"}, {false, "Quantity is locked"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The record is added before the helper is installed and deleted after it is removed, so
        // the hooks see the UpdateField call alone and each round starts with an empty table.
        Add("A", "Door", 1);
        auto helper = std::make_unique<RRefusingHelper>(c.inBefore);
        // The table takes ownership below and deletes the helper on SetHelper(nullptr), so this
        // pointer may be read only up to that call.
        RRefusingHelper* hooks = helper.get();
        m_items->SetHelper(std::move(helper));
        std::unique_ptr<CRDataRec> mine = m_items->GetCurRec();
        CRErrorSet errors;
        CRVar v;
        v.SetDouble(9);
        mine->SetFieldValue(F(m_items, "Qty"), v, errors);
        QString error;
        EXPECT_FALSE(mine->UpdateField(F(m_items, "Qty"), error));
        EXPECT_EQ(error, QLatin1String(c.message));
        // BeforeUpdate comes first: when it refuses, CheckRecord is not reached and the flag is
        // still -1. When it agrees, CheckRecord is asked with flag 0.
        EXPECT_EQ(hooks->m_flag, c.inBefore ? -1 : 0);
        m_items->SetHelper(nullptr);
        ASSERT_EQ(m_items->FindEqual(*mine->GetKey(), 0), DataOk);
        QString text;
        F(m_items, "Qty").GetText(text);
        EXPECT_EQ(text, QLatin1String("1")) << "nothing written";
        ASSERT_EQ(m_items->DeleteCur(), DataOk);
    }
}

TEST_F(DataLayerTest, BindFieldsLooksUpSourcesAndFieldsByName)
{
    // In a table row the first number picks a source from names and the second is the slot in the
    // resulting fields. So {0, 2, "qty"} puts the Qty field of Items into fields[2].
    const struct {
        QStringList names;
        std::vector<RDataFieldBind> table;
        const char* error;  // null: all found
    } cases[] = {
        {{"Items", "Cats"}, {{1, 0, "Title"}, {0, 2, "qty"}}, nullptr},
        {{"Items", "Nope"}, {}, "Data source \"Nope\" not in schema."},
        {{"Cats"}, {{0, 0, "Cat"}, {0, 1, "Qty"}}, "Field \"Qty\" not found in data source \"Cats\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.join(QLatin1Char(',')).toStdString());
        std::vector<CRDataSrc*> sources;
        std::vector<CRDataFld*> fields;
        QString error;
        EXPECT_EQ(m_db->BindFields(sources, c.names, fields, c.table, error), c.error == nullptr);
        EXPECT_EQ(error, QString::fromLatin1(c.error));
        if (!c.error) {
            EXPECT_EQ(sources, (std::vector<CRDataSrc*>{m_items, m_cats}));
            // The highest slot used is 2, so there are three entries. No row names slot 1, and it
            // stays null.
            ASSERT_EQ(fields.size(), 3u);
            EXPECT_EQ(fields[0], &F(m_cats, "Title"));
            EXPECT_EQ(fields[1], nullptr);
            EXPECT_EQ(fields[2], &F(m_items, "Qty"));
        }
    }
    std::vector<CRDataSrc*> sources;
    std::vector<CRDataFld*> fields;
    QString error;
    // Row source 1 with a single name given is a mistake in the caller's table, not a mismatch
    // with the schema, so it throws instead of filling error.
    EXPECT_THROW(m_db->BindFields(sources, {"Cats"}, fields, {{1, 0, "Cat"}}, error), std::invalid_argument);
}

namespace {

// Answers the value hook as told and logs what it was asked, with the field as it stood.
class RValueHelper : public CRDHelper {
public:
    explicit RValueHelper(int answer) : m_answer(answer) {}
    int BadValue(const CRDataRec& record, const CRDataFld& field, const CRVar& value, CRErrorSet& errors) override
    {
        // The hook is called before the field changes, so the record still gives the old value.
        // Both values are turned into text for the log, the new one through a copy because the
        // argument is const.
        CRVar before;
        record.GetValue(field, before);
        before.ChangeType(CRVar::Text);
        CRVar given(value);
        given.ChangeType(CRVar::Text);
        m_asked << QStringLiteral("%1=%2 (was %3)").arg(field.GetName(), given.GetStr(), before.GetStr());
        // An answer of 1 accepts the value, so no error may be added; any other answer explains
        // itself with one.
        if (m_answer != 1)
            errors.AddError(1, QStringLiteral("Not a value for ") + field.GetName(), 0);
        return m_answer;
    }
    QStringList m_asked;

private:
    int m_answer;
};

}  // namespace

TEST_F(DataLayerTest, AValueThatDoesNotConvertIsPutToTheHelper)
{
    CRVar soon;
    soon.SetStr(QStringLiteral("soon"));
    CRVar half;
    half.SetDouble(0.5);  // half a day past midnight: no time of day
    CRVar dayNumber;
    dayNumber.SetDouble(20250301);
    CRVar letters;
    letters.SetStr(QStringLiteral("abc"));
    // Without a helper, or with one that allows it, a value that does not convert empties the
    // field and the call still returns 0. A refusal returns DataRefused and keeps the old value.
    // The number 20250301 does convert, being read as year, month and day, so even a refusing
    // helper is not asked.
    enum Helper { None, Allows, Refuses };
    const struct {
        const char* field;
        const CRVar* value;
        Helper helper;
        int result;
        const char* asked;  // null: not asked
        const char* stored;
    } cases[] = {
        {"Day", &soon, None, 0, nullptr, ""},
        {"Day", &soon, Allows, 0, "Day=soon (was 20240105)", ""},
        {"Day", &soon, Refuses, DataRefused, "Day=soon (was 20240105)", "20240105"},
        {"Day", &dayNumber, Refuses, 0, nullptr, "20250301"},
        {"At", &half, None, 0, nullptr, ".000000"},
        {"At", &half, Refuses, DataRefused, "At=0.5 (was .103000)", ".103000"},
        {"Qty", &letters, Refuses, 0, nullptr, "0"},  // a text reads as a number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " helper " + std::to_string(c.helper));
        // Each round starts from known valid values, which are what the "was" part of the log and
        // the kept values in the table refer to.
        std::unique_ptr<CRDataRec> rec = m_items->NewRec();
        m_items->NewRecClear(*rec);
        CRErrorSet errors;
        CRVar v;
        v.SetDate(2024, 1, 5);
        ASSERT_EQ(rec->SetFieldValue(F(m_items, "Day"), v, errors), 0);
        v.SetTime(10, 30, 0);
        ASSERT_EQ(rec->SetFieldValue(F(m_items, "At"), v, errors), 0);
        v.SetDouble(2);
        ASSERT_EQ(rec->SetFieldValue(F(m_items, "Qty"), v, errors), 0);

        RValueHelper* helper = nullptr;
        if (c.helper != None) {
            auto owned = std::make_unique<RValueHelper>(c.helper == Allows ? 1 : 0);
            helper = owned.get();
            m_items->SetHelper(std::move(owned));
        }
        EXPECT_EQ(rec->SetFieldValue(F(m_items, c.field), *c.value, errors), c.result);
        if (helper) {
            EXPECT_EQ(helper->m_asked, c.asked ? QStringList{QString::fromLatin1(c.asked)} : QStringList());
        }
        // An error may be present only after a refusal; a field that was emptied without one
        // leaves the set empty, and GetError then gives null.
        const QString* why = errors.GetError(0);
        EXPECT_EQ(why ? *why : QString(),
                  c.result == DataRefused ? QStringLiteral("Not a value for ") + QLatin1String(c.field) : QString());
        CRVar stored;
        rec->GetFieldValue(F(m_items, c.field), stored);
        stored.ChangeType(CRVar::Text);
        EXPECT_EQ(stored.GetStr(), QLatin1String(c.stored));
        m_items->SetHelper(nullptr);
    }
}

namespace {

// Refuses every value that does not convert, and tells when it goes.
class RAttachedHelper : public CRDHelper {
public:
    // Passing a table to the base constructor attaches the helper at once; with null it belongs to
    // no table yet. The flag is written by the destructor, so it has to outlive the helper.
    RAttachedHelper(CRDataSrc* source, bool* gone) : CRDHelper(source), m_gone(gone) {}
    ~RAttachedHelper() override
    {
        if (m_gone)
            *m_gone = true;
    }
    int BadValue(const CRDataRec&, const CRDataFld&, const CRVar&, CRErrorSet&) override { return 0; }

private:
    bool* m_gone;
};

}  // namespace

TEST_F(DataLayerTest, AHelperMadeWithItsTableIsItsHelperUntilEitherGoes)
{
    CRVar soon;
    soon.SetStr(QStringLiteral("soon"));
    // The result of a value that does not convert: refused only while a refusing helper is in use.
    auto setDay = [&] {
        // Tries the helper by its effect, on a fresh record each time, so the test does not rest
        // on GetHelper alone.
        std::unique_ptr<CRDataRec> rec = m_items->NewRec();
        m_items->NewRecClear(*rec);
        CRErrorSet errors;
        return rec->SetFieldValue(F(m_items, "Day"), soon, errors);
    };
    {
        // This helper lives on the stack, so the table may use it but must not delete it. Its
        // destructor detaches it at the end of the block.
        RAttachedHelper helper(m_items, nullptr);
        EXPECT_EQ(m_items->GetHelper(), &helper);
        EXPECT_EQ(helper.GetSource(), m_items);
        EXPECT_EQ(setDay(), DataRefused);
        // Making a helper without a table must not disturb the one already in use.
        RAttachedHelper none(nullptr, nullptr);
        EXPECT_EQ(none.GetSource(), nullptr);
        EXPECT_EQ(m_items->GetHelper(), &helper);
    }
    EXPECT_EQ(m_items->GetHelper(), nullptr) << "a helper that goes leaves its table";
    EXPECT_EQ(setDay(), 0);

    // Over a helper the table owns: the owned one is deleted, the attached one is used.
    bool ownedGone = false;
    m_items->SetHelper(std::make_unique<RAttachedHelper>(nullptr, &ownedGone));
    bool keptGone = false;
    // Constructing it is enough to replace the owned helper. This one belongs to the unique_ptr,
    // not to the table, and that stays so through the moves below.
    auto kept = std::make_unique<RAttachedHelper>(m_items, &keptGone);
    EXPECT_TRUE(ownedGone);
    EXPECT_EQ(m_items->GetHelper(), kept.get());

    // Moving to another table leaves the first without a helper.
    kept->Attach(m_cats);
    EXPECT_EQ(m_items->GetHelper(), nullptr);
    EXPECT_EQ(m_cats->GetHelper(), kept.get());
    EXPECT_EQ(kept->GetSource(), m_cats);

    // An owned helper over the attached one: the attached one is told, not deleted.
    bool secondGone = false;
    m_cats->SetHelper(std::make_unique<RAttachedHelper>(nullptr, &secondGone));
    EXPECT_FALSE(keptGone);
    EXPECT_EQ(kept->GetSource(), nullptr);
    // Taken from the table because ownership went there with SetHelper; the pointer is good until
    // the owning table drops the helper.
    CRDHelper* second = m_cats->GetHelper();
    ASSERT_NE(second, nullptr);

    // An owned helper that moves keeps being owned: the new table deletes it.
    second->Attach(m_items);
    EXPECT_FALSE(secondGone);
    EXPECT_EQ(m_cats->GetHelper(), nullptr);
    EXPECT_EQ(m_items->GetHelper(), second);
    m_items->SetHelper(nullptr);
    EXPECT_TRUE(secondGone);

    // A table that goes first leaves its helper without a table.
    kept->Attach(m_items);
    // Destroys both tables, so m_items and m_cats must not be used from here on. The helper's
    // source has to be null by then, or its own destructor would reach for a table that is gone.
    m_db.reset();
    EXPECT_EQ(kept->GetSource(), nullptr);
    kept.reset();
    EXPECT_TRUE(keptGone);
}
