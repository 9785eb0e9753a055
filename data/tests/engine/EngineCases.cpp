// Data-layer cases that every engine must pass: creating the shipped databases, finds and
// walks with their positions, the multi-user result codes and record locks with a second user
// in another process, what one user sees of the other's writes, units of writes, a worker
// thread's session, and long variable-length records.
#include "data/tests/engine/EngineEnv.h"
#include "data/tests/engine/PartsRows.h"

#include "data/DbEnv.h"
#include "foundation/ErrorSet.h"
#include "foundation/Strm.h"
#include "foundation/Var.h"

#include <QElapsedTimer>

#include <future>
#include <thread>
#include <vector>

namespace {

// Parts has a fixed part of 596 bytes, so a record buffer of 600 to begin with.
const char* const kSchema = R"(Version("0001")
SrcCtr {
 Name("Parts")
 Variable(1)
 Fld { Name("PartID") Type("S") Len(9) }
 Fld { Name("Desc") Type("S") Len(30) }
 Fld { Name("Qty") Type("N") Dec(2) }
 Fld { Name("Pad") Type("S") Len(546) }
 Index { FldAscend("PartID") }
 Index { FldAscend("Desc") FldAscend("PartID") }
 Index { FldDescend("Qty") FldAscend("PartID") }
}
SrcCtr {
 Name("Info")
 SingleRec(1)
 Fld { Name("Key") Type("S") Len(4) }
 Fld { Name("Count") Type("N") }
 Index { FldAscend("Key") }
}
)";

int AddPartToWork(CRDataSrc& t, const QString& id, const QString& desc, double qty)
{
    return static_cast<CRDSrcCtr&>(t).AddToWork(*NewPart(t, id, desc, qty));
}

int AddProject(CRDataSrc& t, const QString& id, const QString& desc)
{
    return AddTextRecord(t, {{"ProjID", id}, {"ProjDesc", desc}});
}

QStringList Cmd(std::initializer_list<const char*> words)
{
    QStringList list;
    for (const char* w : words)
        list << QString::fromLatin1(w);
    return list;
}

std::unique_ptr<CRDataKey> KeyOf(CRDataSrc& t, int index, const char* field, const QString& text)
{
    std::unique_ptr<CRDataKey> key = t.NewKey(index);
    CRVar v;
    v.SetStr(text);
    CRErrorSet errors;
    key->SetValue(*t.FindField(QString::fromLatin1(field)), v, errors);
    return key;
}

}  // namespace

const QByteArray& EngineTest::PartsSchema()
{
    static const QByteArray schema(kSchema);
    return schema;
}

void EngineTest::OpenParts()
{
    m_path = TestDbPath(Engine(), QStringLiteral("Parts.ctr"));
    m_db = TestDatabase(m_session, PartsSchema());
    QString error;
    ASSERT_EQ(m_db->Open(m_path, 1, &error), 1) << qPrintable(error);
    m_parts = m_db->GetSource(QStringLiteral("Parts"));
    ASSERT_TRUE(m_parts);
}

void EngineTest::AddHundred()
{
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(AddPart(*m_parts, QString::asprintf("P%03d", i), QString::asprintf("D%03d", 99 - i), i), 0);
}

TEST_P(EngineTest, CreatesTheShippedDatabasesWithEveryTableAndTheirVersion)
{
    struct Case {
        const char* stream;
        const char* version;
        int tables;
        const char* singleTable;
    };
    for (const Case c : {Case{"SbvProjSchema", "0015", 19, "SorbelInfo"}, Case{"SbvStdsSchema", "0010", 11, "StdInfo"}}) {
        SCOPED_TRACE(c.stream);
        const QString path = TestDbPath(Engine(), QStringLiteral("Data.ctr"));
        {
            std::unique_ptr<CRStrmIn> in = ShippedStream(QString::fromLatin1(c.stream));
            ASSERT_TRUE(in);
            CRDBaseCtr db(m_session);
            db.ReadSchema(*in);
            ASSERT_EQ(in->HasErrors(), 0) << qPrintable(in->GetErrorText(0));
            QString error;
            ASSERT_EQ(db.Open(path, 1, &error), 1) << qPrintable(error);
        }
        // A second database object opens every member with the layout and indexes it expects.
        std::unique_ptr<CRStrmIn> in = ShippedStream(QString::fromLatin1(c.stream));
        CRDBaseCtr db(m_session);
        db.ReadSchema(*in);
        QString error;
        ASSERT_EQ(db.Open(path, 0, &error), 1) << qPrintable(error);
        EXPECT_EQ(db.GetSourceCount(), c.tables);
        EXPECT_EQ(db.ReadVersion(), QLatin1String(c.version));
        QByteArray res;
        ASSERT_EQ(db.GetFile()->ReadResource(QStringLiteral("SBV!Version"), &res), DbOk);
        ASSERT_EQ(res.size(), 268);
        EXPECT_EQ(res.left(8), QByteArray("\x01\x00\x01\x00\x01\x00\x00\x00", 8));
        EXPECT_EQ(res.mid(8, 17), QByteArray("SBV!Version\0", 12) + QByteArray(c.version) + '\0');
        for (int i = 0; i < db.GetSourceCount(); ++i) {
            CRDSrcCtr* t = db.GetTable(i);
            SCOPED_TRACE(qPrintable(t->GetName()));
            EXPECT_EQ(t->RecordCount(), t->GetName() == QLatin1String(c.singleTable) ? 1 : 0);
        }
        CRDSrcCtr* single = static_cast<CRDSrcCtr*>(db.GetSource(QString::fromLatin1(c.singleTable)));
        ASSERT_TRUE(single->HasCurrent());
        EXPECT_EQ(single->GetCurBytes(), QByteArray(single->GetFixedLength(), '\0'));
    }
}

TEST_P(EngineTest, OpeningAFileOfAnotherVersionReportsBothVersions)
{
    const QString path = TestDbPath(Engine(), QStringLiteral("Old.ctr"));
    {
        QByteArray old = PartsSchema();
        old.replace("0001", "0014");
        std::unique_ptr<CRDBaseCtr> db = TestDatabase(m_session, old);
        QString error;
        ASSERT_EQ(db->Open(path, 1, &error), 1) << qPrintable(error);
    }
    QByteArray current = PartsSchema();
    current.replace("0001", "0015");
    std::unique_ptr<CRDBaseCtr> db = TestDatabase(m_session, current);
    QString error;
    EXPECT_EQ(db->Open(path, 0, &error), 0);
    EXPECT_TRUE(db->IsVersionMismatch());
    EXPECT_EQ(db->GetFileVersion(), QLatin1String("0014"));
    EXPECT_EQ(error, QStringLiteral("\"%1\" is version \"0014\", schema is \"0015\"").arg(path));
}

TEST_P(EngineTest, FindsGiveTheEqualTheNextOrNothing)
{
    OpenParts();
    AddHundred();
    struct Case {
        int (CRDataSrc::*find)(const CRDataKey&, BOOL);
        const char* key;
        int result;
        const char* found;
    };
    const Case cases[] = {
        {&CRDataSrc::FindEqual, "P050", DataOk, "P050"},
        {&CRDataSrc::FindEqual, "P0505", DataNotFound, nullptr},
        {&CRDataSrc::FindGreaterEq, "P050", DataOk, "P050"},
        {&CRDataSrc::FindGreaterEq, "P0505", DataOk, "P051"},
        {&CRDataSrc::FindGreater, "P050", DataOk, "P051"},
        {&CRDataSrc::FindGreater, "P099", DataNotFound, nullptr},
        {&CRDataSrc::FindGreaterEq, "", DataOk, "P000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::unique_ptr<CRDataKey> key = KeyOf(*m_parts, 0, "PartID", QString::fromLatin1(c.key));
        EXPECT_EQ((m_parts->*c.find)(*key, 0), c.result);
        if (c.found) {
            EXPECT_EQ(Text(*m_parts, "PartID"), QLatin1String(c.found));
        } else {
            EXPECT_FALSE(m_parts->HasCurrent());
            EXPECT_EQ(static_cast<CRDSrcCtr*>(m_parts)->GetPosState(), CRDataSrc::NoCurrent);
        }
    }
    // Index 1 orders by description: P099 has the lowest one.
    EXPECT_EQ(m_parts->FindGreaterEq(*KeyOf(*m_parts, 1, "Desc", QStringLiteral("D000")), 0), DataOk);
    EXPECT_EQ(Text(*m_parts, "PartID"), QLatin1String("P099"));
    EXPECT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P007"), 0), DataOk);
    EXPECT_EQ(Text(*m_parts, "Desc"), QLatin1String("D092"));
}

TEST_P(EngineTest, WalksMoveInIndexOrderAndRunOffTheEnds)
{
    OpenParts();
    AddHundred();
    auto* parts = static_cast<CRDSrcCtr*>(m_parts);
    EXPECT_EQ(parts->FindByKeyText(0, QStringLiteral("none"), 0), DataNotFound);
    EXPECT_EQ(parts->Prev(0, 0), DataNotFound);  // no current record
    EXPECT_EQ(parts->Next(0, 0), DataOk);  // the same as First
    EXPECT_EQ(Text(*parts, "PartID"), QLatin1String("P000"));
    EXPECT_EQ(parts->Next(0, 0), DataOk);
    EXPECT_EQ(Text(*parts, "PartID"), QLatin1String("P001"));
    EXPECT_EQ(parts->Prev(0, 0), DataOk);
    EXPECT_EQ(parts->Prev(0, 0), DataNotFound);
    EXPECT_EQ(parts->GetPosState(), CRDataSrc::NoCurrent);
    EXPECT_EQ(parts->Last(0, 0), DataOk);
    EXPECT_EQ(Text(*parts, "PartID"), QLatin1String("P099"));
    EXPECT_EQ(parts->Next(0, 0), DataNotFound);
    EXPECT_EQ(parts->GetPosState(), CRDataSrc::PastEnd);
    EXPECT_EQ(parts->Next(0, 0), DataNotFound);
    EXPECT_EQ(parts->Prev(0, 0), DataOk);  // past the end: the last record
    EXPECT_EQ(Text(*parts, "PartID"), QLatin1String("P099"));
    // The descending quantity index starts at the largest quantity.
    EXPECT_EQ(parts->First(0, 2), DataOk);
    EXPECT_EQ(Text(*parts, "Qty"), QLatin1String("99"));
    EXPECT_EQ(parts->Next(0, 2), DataOk);
    EXPECT_EQ(Text(*parts, "Qty"), QLatin1String("98"));
    int n = 0;
    for (int r = parts->First(0, 1); r == DataOk; r = parts->Next(0, 1))
        ++n;
    EXPECT_EQ(n, 100);
    EXPECT_EQ(parts->RecordCount(), 100);
}

TEST_P(EngineTest, PercentPositionsFollowTheIndex)
{
    OpenParts();
    EXPECT_EQ(m_parts->GoToPercent(50, 0), DataNotFound);  // empty table
    AddHundred();
    // The last add left P099 current: every key of the index lies at or before it.
    EXPECT_EQ(m_parts->GetPercent(0), 100.0);
    EXPECT_EQ(m_parts->FindByKeyText(0, QStringLiteral("nothing"), 0), DataNotFound);
    EXPECT_EQ(m_parts->GetPercent(0), 0.0);
    struct Case {
        double percent;
        const char* part;
    };
    for (const Case c : {Case{0, "P000"}, Case{50, "P050"}, Case{49.6, "P050"}, Case{100, "P099"}, Case{25, "P025"}}) {
        SCOPED_TRACE(c.percent);
        ASSERT_EQ(m_parts->GoToPercent(c.percent, 0), DataOk);
        EXPECT_EQ(Text(*m_parts, "PartID"), QLatin1String(c.part));
    }
    ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P049"), 0), DataOk);
    EXPECT_NEAR(m_parts->GetPercent(0), 50.0, 1.0);
    ASSERT_EQ(m_parts->First(0, 0), DataOk);
    for (int i = 0; i < 74; ++i)
        ASSERT_EQ(m_parts->Next(0, 0), DataOk);
    EXPECT_NEAR(m_parts->GetPercent(0), 75.0, 1.0);
    ASSERT_EQ(m_parts->Last(0, 0), DataOk);
    EXPECT_EQ(m_parts->Next(0, 0), DataNotFound);
    EXPECT_EQ(m_parts->GetPercent(0), 100.0);
}

TEST_P(EngineTest, MultiUserWritesReportDuplicatesDeletionsAndChanges)
{
    OpenParts();
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(AddPart(*m_parts, QString::asprintf("P%03d", i), QStringLiteral("first"), i), 0);
    CRTestPeer peer(Engine(), m_path, PartsSchema());

    EXPECT_EQ(AddPart(*m_parts, QStringLiteral("P001"), QStringLiteral("again"), 9), DataDuplicate);
    EXPECT_FALSE(m_parts->HasCurrent());
    EXPECT_EQ(peer.Run({QStringLiteral("add"), QStringLiteral("Parts"), QStringLiteral("P003")}), DataDuplicate);

    // Deleted by the other user after this one read it.
    ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P001"), 0), DataOk);
    std::unique_ptr<CRDataRec> old = m_parts->GetCurRec();
    std::unique_ptr<CRDataRec> edit = old->Clone();
    CRVar v;
    v.SetStr(QStringLiteral("mine"));
    Set(*m_parts, *edit, "Desc", v);
    EXPECT_EQ(peer.Run({QStringLiteral("delete"), QStringLiteral("Parts"), QStringLiteral("P001")}), DataOk);
    EXPECT_EQ(m_parts->Update(*edit, old.get()), DataNotFound);

    // Changed by the other user after this one read it: the changed row is current.
    ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P002"), 0), DataOk);
    old = m_parts->GetCurRec();
    edit = old->Clone();
    Set(*m_parts, *edit, "Desc", v);
    EXPECT_EQ(peer.Run({QStringLiteral("change"), QStringLiteral("Parts"), QStringLiteral("P002"),
                        QStringLiteral("Desc"), QStringLiteral("theirs")}),
              DataOk);
    EXPECT_EQ(m_parts->Update(*edit, old.get()), DataChanged);
    EXPECT_EQ(Text(*m_parts, "Desc"), QLatin1String("theirs"));
    // No lock stays behind: the other user can still write the row, and so can this one.
    EXPECT_EQ(peer.Run({QStringLiteral("change"), QStringLiteral("Parts"), QStringLiteral("P002"),
                        QStringLiteral("Desc"), QStringLiteral("again")}),
              DataOk);
    ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P002"), 0), DataOk);
    old = m_parts->GetCurRec();
    edit = old->Clone();
    Set(*m_parts, *edit, "Desc", v);
    EXPECT_EQ(m_parts->Update(*edit, old.get()), DataOk);
    ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P002"), 0), DataOk);
    EXPECT_EQ(Text(*m_parts, "Desc"), QLatin1String("mine"));

    EXPECT_EQ(m_parts->DeleteCur(), DataOk);
    EXPECT_EQ(m_parts->DeleteCur(), DataNotFound);  // no current record: nothing asked of the engine
    EXPECT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P002"), 0), DataNotFound);
}

TEST_P(EngineTest, AChangeWaitsForTheOtherUsersLock)
{
    OpenParts();
    ASSERT_EQ(AddPart(*m_parts, QStringLiteral("P004"), QStringLiteral("first"), 4), 0);
    ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P004"), 0), DataOk);
    std::unique_ptr<CRDataRec> old = m_parts->GetCurRec();
    std::unique_ptr<CRDataRec> edit = old->Clone();
    CRVar v;
    v.SetStr(QStringLiteral("mine"));
    Set(*m_parts, *edit, "Desc", v);
    CRTestPeer peer(Engine(), m_path, PartsSchema());
    // The other user holds the row locked while it changes it; this update's compared
    // re-read waits for that lock and so sees the change.
    ASSERT_TRUE(peer.StartHold({QStringLiteral("hold"), QStringLiteral("Parts"), QStringLiteral("P004"),
                                QStringLiteral("Desc"), QStringLiteral("theirs"), QStringLiteral("700")}));
    EXPECT_EQ(m_parts->Update(*edit, old.get()), DataChanged);
    EXPECT_EQ(peer.FinishHold(), DataOk);
    EXPECT_EQ(Text(*m_parts, "Desc"), QLatin1String("theirs"));
}

TEST_P(EngineTest, LocksEndWithUnlockAndFailedLockedFinds)
{
    OpenParts();
    ASSERT_EQ(AddPart(*m_parts, QStringLiteral("P001"), QStringLiteral("first"), 1), 0);
    ASSERT_EQ(AddPart(*m_parts, QStringLiteral("P002"), QStringLiteral("first"), 2), 0);
    CRTestPeer peer(Engine(), m_path, PartsSchema());
    ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P001"), 1), DataOk);
    EXPECT_EQ(m_parts->Unlock(), 0);
    EXPECT_EQ(peer.Run({QStringLiteral("delete"), QStringLiteral("Parts"), QStringLiteral("P001")}), DataOk);
    EXPECT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P009"), 1), DataNotFound);
    EXPECT_EQ(peer.Run({QStringLiteral("delete"), QStringLiteral("Parts"), QStringLiteral("P002")}), DataOk);
    EXPECT_EQ(m_parts->RecordCount(), 0);
}

TEST_P(EngineTest, ALockedFindAgainHoldsTheRowItsKeyNamesNow)
{
    OpenParts();
    ASSERT_EQ(AddPart(*m_parts, QStringLiteral("P001"), QStringLiteral("first"), 1), DataOk);
    CRTestPeer peer(Engine(), m_path, PartsSchema());
    ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P001"), 1), DataOk);
    ASSERT_EQ(m_parts->Unlock(), DataOk);
    // Between two locked finds of P001 the other user changes, moves, deletes and adds rows.
    struct Step {
        std::vector<QStringList> theirs;
        int found;
        const char* desc;
    };
    const Step steps[] = {
        {{}, DataOk, "first"},
        {{Cmd({"change", "Parts", "P001", "Desc", "changed"})}, DataOk, "changed"},
        {{Cmd({"change", "Parts", "P001", "PartID", "P009"}), Cmd({"add", "Parts", "P001", "Desc", "new"})},
         DataOk, "new"},
        {{Cmd({"delete", "Parts", "P001"})}, DataNotFound, nullptr},
        {{Cmd({"add", "Parts", "P001", "Desc", "again"})}, DataOk, "again"},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        for (const QStringList& command : steps[i].theirs)
            ASSERT_EQ(peer.Run(command), DataOk);
        ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P001"), 1), steps[i].found);
        if (steps[i].desc) {
            EXPECT_EQ(Text(*m_parts, "Desc"), QLatin1String(steps[i].desc));
            // The row found is the one held.
            EXPECT_EQ(peer.Run(Cmd({"change", "Parts", "P001", "Desc", "late"})), DataChanged);
        }
        EXPECT_EQ(m_parts->Unlock(), DataOk);
    }
    ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P009"), 0), DataOk);
    EXPECT_EQ(Text(*m_parts, "Desc"), QLatin1String("changed"));
}

TEST_P(EngineTest, ALongVariableRecordIsReadWhole)
{
    OpenParts();
    auto* parts = static_cast<CRDSrcCtr*>(m_parts);
    EXPECT_EQ(parts->GetFixedLength(), 596);
    std::unique_ptr<CRDataRec> rec = m_parts->NewRec();
    m_parts->NewRecClear(*rec);
    CRVar v;
    v.SetStr(QStringLiteral("LONG"));
    Set(*m_parts, *rec, "PartID", v);
    QByteArray var(10000 - 596, '\0');
    for (int i = 0; i < var.size(); ++i)
        var[i] = char('a' + i % 26);
    rec->SetVarData(var);
    ASSERT_EQ(static_cast<CRDRecCtr&>(*rec).GetLength(), 10000);
    ASSERT_EQ(m_parts->Add(*rec), DataOk);

    // Another database object starts with a buffer of 600 bytes and grows it to the record.
    std::unique_ptr<CRDBaseCtr> db = TestDatabase(TestSession(Engine()), PartsSchema());
    QString error;
    ASSERT_EQ(db->Open(m_path, 0, &error), 1) << qPrintable(error);
    auto* other = static_cast<CRDSrcCtr*>(db->GetSource(QStringLiteral("Parts")));
    EXPECT_EQ(other->GetRecBufSize(), 600);
    ASSERT_EQ(other->FindByKeyText(0, QStringLiteral("LONG"), 0), DataOk);
    EXPECT_EQ(other->GetCurLength(), 10000);
    EXPECT_GE(other->GetRecBufSize(), 10000);
    EXPECT_EQ(other->GetCurBytes().mid(596), var);
    std::unique_ptr<CRDataRec> read = other->GetCurRec();
    EXPECT_EQ(static_cast<CRDRecCtr&>(*read).Bytes(), static_cast<CRDRecCtr&>(*rec).Bytes());
    // A short record after the long one reads back at its own length.
    ASSERT_EQ(AddPart(*m_parts, QStringLiteral("SHORT"), QStringLiteral("s"), 1), 0);
    ASSERT_EQ(other->FindByKeyText(0, QStringLiteral("SHORT"), 0), DataOk);
    EXPECT_EQ(other->GetCurLength(), 596);
}

TEST_P(EngineTest, ASingleRecordTableHoldsOneCurrentRecordFromTheStart)
{
    OpenParts();
    CRDataSrc* info = m_db->GetSource(QStringLiteral("Info"));
    ASSERT_TRUE(info->HasCurrent());
    EXPECT_EQ(info->RecordCount(), 1);
    std::unique_ptr<CRDataRec> rec = info->GetCurRec();
    CRVar v;
    v.SetDouble(42);
    Set(*info, *rec, "Count", v);
    ASSERT_EQ(info->First(1, 0), DataOk);
    EXPECT_EQ(info->Update(*rec, nullptr), DataOk);
    std::unique_ptr<CRDBaseCtr> db = TestDatabase(TestSession(Engine()), PartsSchema());
    QString error;
    ASSERT_EQ(db->Open(m_path, 0, &error), 1) << qPrintable(error);
    EXPECT_EQ(Text(*db->GetSource(QStringLiteral("Info")), "Count"), QLatin1String("42"));
}

TEST_P(EngineTest, ARecordLockHoldsBackNeitherWritesNorOtherRecords)
{
    OpenParts();
    ASSERT_EQ(AddPart(*m_parts, QStringLiteral("P001"), QStringLiteral("A"), 1), DataOk);
    ASSERT_EQ(AddPart(*m_parts, QStringLiteral("P002"), QStringLiteral("B"), 2), DataOk);
    CRTestPeer peer(Engine(), m_path, PartsSchema());
    // The other user locks A, adds C and is told it is stored; it then keeps the lock.
    ASSERT_TRUE(peer.StartHold(Cmd({"lockadd", "Parts", "P001", "P003", "120000"}), "added 0"));

    EXPECT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P003"), 0), DataOk);
    EXPECT_EQ(m_parts->RecordCount(), 3);
    EXPECT_EQ(AddPart(*m_parts, QStringLiteral("P004"), QStringLiteral("D"), 4), DataOk);
    // B is not A: its lock comes at once (a wait would end in 3).
    EXPECT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P002"), 1), DataOk);
    EXPECT_EQ(m_parts->Unlock(), DataOk);
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P001"), 1), DataChanged);
    EXPECT_LT(waited.elapsed(), 10000);
    EXPECT_FALSE(m_parts->HasCurrent());
    // Neither a rewrite nor a delete goes past the other user's lock.
    ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P001"), 0), DataOk);
    std::unique_ptr<CRDataRec> rec = m_parts->GetCurRec();
    EXPECT_EQ(m_parts->Update(*rec, nullptr), DataChanged);
    ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P001"), 0), DataOk);
    EXPECT_EQ(m_parts->DeleteCur(), DataChanged);

    // A crash of the holder loses nothing it was told was stored, and frees its lock.
    peer.KillHold();
    EXPECT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P003"), 0), DataOk);
    EXPECT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P001"), 1), DataOk);
    EXPECT_EQ(m_parts->Unlock(), DataOk);
    EXPECT_EQ(m_parts->RecordCount(), 4);
    std::unique_ptr<CRDBaseCtr> db = TestDatabase(TestSession(Engine()), PartsSchema());
    QString error;
    ASSERT_EQ(db->Open(m_path, 0, &error), 1) << qPrintable(error);
    EXPECT_EQ(db->GetSource(QStringLiteral("Parts"))->RecordCount(), 4);
}

TEST_P(EngineTest, AWriteIsStoredWhileTheWriterHoldsLocks)
{
    OpenParts();
    ASSERT_EQ(AddPart(*m_parts, QStringLiteral("P001"), QStringLiteral("A"), 1), DataOk);
    ASSERT_EQ(AddPart(*m_parts, QStringLiteral("P002"), QStringLiteral("B"), 2), DataOk);
    CRTestPeer peer(Engine(), m_path, PartsSchema());
    ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P001"), 1), DataOk);
    ASSERT_EQ(AddPart(*m_parts, QStringLiteral("P005"), QStringLiteral("C"), 5), DataOk);
    // Still holding A's lock: the other user sees C and can delete it, and B as well.
    EXPECT_EQ(peer.Run(Cmd({"delete", "Parts", "P005"})), DataOk);
    EXPECT_EQ(peer.Run(Cmd({"change", "Parts", "P002", "Desc", "theirs"})), DataOk);
    EXPECT_EQ(peer.Run(Cmd({"change", "Parts", "P001", "Desc", "theirs"})), DataChanged);
    EXPECT_EQ(m_parts->Unlock(), DataOk);
    EXPECT_EQ(peer.Run(Cmd({"change", "Parts", "P001", "Desc", "theirs"})), DataOk);
}

TEST_P(EngineTest, CountsAndPercentagesFollowTheOtherUsersAddsAndDeletes)
{
    OpenParts();
    AddHundred();
    CRTestPeer peer(Engine(), m_path, PartsSchema());
    ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P049"), 0), DataOk);
    EXPECT_EQ(m_parts->RecordCount(), 100);
    EXPECT_DOUBLE_EQ(m_parts->GetPercent(0), 50.0);
    // A row before P049: one more record, one more key at or before it.
    ASSERT_EQ(peer.Run(Cmd({"add", "Parts", "A000"})), DataOk);
    EXPECT_EQ(m_parts->RecordCount(), 101);
    EXPECT_DOUBLE_EQ(m_parts->GetPercent(0), 51 * 100.0 / 101);
    ASSERT_EQ(peer.Run(Cmd({"delete", "Parts", "P000"})), DataOk);
    ASSERT_EQ(peer.Run(Cmd({"delete", "Parts", "P098"})), DataOk);
    EXPECT_EQ(m_parts->RecordCount(), 99);
    EXPECT_DOUBLE_EQ(m_parts->GetPercent(0), 50 * 100.0 / 99);
}

TEST_P(EngineTest, AWalkSeesWhatTheOtherUserChangedAheadOfIt)
{
    OpenParts();
    AddHundred();
    CRTestPeer peer(Engine(), m_path, PartsSchema());
    ASSERT_EQ(m_parts->First(0, 0), DataOk);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(m_parts->Next(0, 0), DataOk);
    EXPECT_EQ(Text(*m_parts, "PartID"), QLatin1String("P010"));
    ASSERT_EQ(peer.Run(Cmd({"add", "Parts", "P0105"})), DataOk);
    ASSERT_EQ(peer.Run(Cmd({"delete", "Parts", "P012"})), DataOk);
    ASSERT_EQ(peer.Run(Cmd({"change", "Parts", "P013", "Desc", "theirs"})), DataOk);
    // A walk goes on in the rows it read ahead until its session hears of the change: on the
    // server with the next request it makes, which a read that starts anew (here the count)
    // always makes; the local file tells at once.
    EXPECT_EQ(m_parts->RecordCount(), 100);
    const char* const ahead[] = {"P0105", "P011", "P013"};
    for (const char* id : ahead) {
        ASSERT_EQ(m_parts->Next(0, 0), DataOk);
        EXPECT_EQ(Text(*m_parts, "PartID"), QLatin1String(id));
    }
    EXPECT_EQ(Text(*m_parts, "Desc"), QLatin1String("theirs"));
    // Backwards from the end, likewise.
    ASSERT_EQ(m_parts->Last(0, 0), DataOk);
    ASSERT_EQ(peer.Run(Cmd({"add", "Parts", "P0985"})), DataOk);
    EXPECT_EQ(m_parts->RecordCount(), 101);
    ASSERT_EQ(m_parts->Prev(0, 0), DataOk);
    EXPECT_EQ(Text(*m_parts, "PartID"), QLatin1String("P0985"));
    // Walked through in pages, every record is met once, in order, and the end is the end.
    int n = 0;
    QString last;
    for (int r = m_parts->First(0, 0); r == DataOk; r = m_parts->Next(0, 0), ++n) {
        EXPECT_LT(last, Text(*m_parts, "PartID"));
        last = Text(*m_parts, "PartID");
    }
    EXPECT_EQ(n, 101);
    EXPECT_EQ(static_cast<CRDSrcCtr*>(m_parts)->GetPosState(), CRDataSrc::PastEnd);
    ASSERT_EQ(peer.Run(Cmd({"add", "Parts", "Z000"})), DataOk);
    EXPECT_EQ(m_parts->Prev(0, 0), DataOk);
    EXPECT_EQ(Text(*m_parts, "PartID"), QLatin1String("Z000"));
}

TEST_P(EngineTest, AWalkByTheCurrentRecordsKeyMeetsWhatNextWould)
{
    OpenParts();
    AddHundred();
    CRTestPeer peer(Engine(), m_path, PartsSchema());
    std::unique_ptr<CRDataKey> saved = m_parts->NewKey(0);
    QStringList met;
    for (int r = m_parts->First(0, 0); r == DataOk; r = m_parts->FindGreater(*saved, 0)) {
        m_parts->KeyFromCur(*saved);
        met << Text(*m_parts, "PartID");
        if (met.last() == QLatin1String("P010")) {
            ASSERT_EQ(peer.Run(Cmd({"add", "Parts", "P0105"})), DataOk);
            ASSERT_EQ(peer.Run(Cmd({"delete", "Parts", "P012"})), DataOk);
            ASSERT_EQ(peer.Run(Cmd({"change", "Parts", "P013", "Desc", "theirs"})), DataOk);
            EXPECT_EQ(m_parts->RecordCount(), 100);
        }
        if (met.last() == QLatin1String("P013"))
            EXPECT_EQ(Text(*m_parts, "Desc"), QLatin1String("theirs"));
        // A find of another key in between: the walk goes on from the key it saved.
        if (met.last() == QLatin1String("P050"))
            ASSERT_EQ(m_parts->FindEqual(*KeyOf(*m_parts, 0, "PartID", QStringLiteral("P090")), 0), DataOk);
    }
    ASSERT_EQ(met.size(), 100);
    EXPECT_EQ(met.mid(9, 4), Cmd({"P009", "P010", "P0105", "P011"}));
    EXPECT_EQ(met[13], QLatin1String("P013"));
    EXPECT_EQ(met.mid(49, 3), Cmd({"P049", "P050", "P051"}));
    EXPECT_EQ(met.last(), QLatin1String("P099"));
    EXPECT_FALSE(m_parts->HasCurrent());
    // A key that is not the current record's is found as asked, current or not.
    ASSERT_EQ(m_parts->FindEqual(*KeyOf(*m_parts, 0, "PartID", QStringLiteral("P020")), 0), DataOk);
    ASSERT_EQ(m_parts->FindGreater(*KeyOf(*m_parts, 0, "PartID", QStringLiteral("P070")), 0), DataOk);
    EXPECT_EQ(Text(*m_parts, "PartID"), QLatin1String("P071"));
}

TEST_P(EngineTest, AWalkThatRewritesEachRecordMeetsEachOnce)
{
    OpenParts();
    AddHundred();
    CRVar v;
    int n = 0;
    for (int r = m_parts->First(0, 2); r == DataOk; r = m_parts->Next(0, 2), ++n) {
        std::unique_ptr<CRDataRec> old = m_parts->GetCurRec();
        std::unique_ptr<CRDataRec> edit = old->Clone();
        v.SetStr(QStringLiteral("seen"));
        Set(*m_parts, *edit, "Desc", v);
        ASSERT_EQ(m_parts->Update(*edit, old.get()), DataOk);
    }
    EXPECT_EQ(n, 100);
    // Finds by key over the walked index answer from what is stored now.
    for (int r = m_parts->FindGreaterEq(*KeyOf(*m_parts, 1, "Desc", QStringLiteral("D")), 0); r == DataOk;
         r = m_parts->Next(0, 1))
        EXPECT_EQ(Text(*m_parts, "Desc"), QLatin1String("seen"));
}

TEST_P(EngineTest, DeletingTheCurrentRecordAlwaysEndsWithNone)
{
    OpenParts();
    for (const char* id : {"P001", "P002", "P003"})
        ASSERT_EQ(AddPart(*m_parts, QString::fromLatin1(id), QStringLiteral("d"), 1), DataOk);
    auto* parts = static_cast<CRDSrcCtr*>(m_parts);
    ASSERT_EQ(parts->Last(0, 0), DataOk);
    EXPECT_EQ(parts->DeleteCur(), DataOk);
    EXPECT_EQ(parts->GetPosState(), CRDataSrc::NoCurrent);
    EXPECT_EQ(parts->Prev(0, 0), DataNotFound);  // as with no current record
    // Past the end there is nothing to delete, and the position is none afterwards too.
    ASSERT_EQ(parts->Last(0, 0), DataOk);
    ASSERT_EQ(parts->Next(0, 0), DataNotFound);
    ASSERT_EQ(parts->GetPosState(), CRDataSrc::PastEnd);
    EXPECT_EQ(parts->DeleteCur(), DataNotFound);
    EXPECT_EQ(parts->GetPosState(), CRDataSrc::NoCurrent);
    EXPECT_EQ(parts->Prev(0, 0), DataNotFound);
    EXPECT_EQ(parts->Next(0, 0), DataOk);
    EXPECT_EQ(Text(*parts, "PartID"), QLatin1String("P001"));
    EXPECT_EQ(parts->RecordCount(), 2);
}

TEST_P(EngineTest, AUnitStoresItsWritesTogetherOrNotAtAll)
{
    OpenParts();
    ASSERT_EQ(AddPart(*m_parts, QStringLiteral("P001"), QStringLiteral("A"), 1), DataOk);
    CRTestPeer peer(Engine(), m_path, PartsSchema());
    m_db->BeginWork();
    ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P001"), 1), DataOk);
    ASSERT_EQ(m_parts->DeleteCur(), DataOk);
    ASSERT_EQ(AddPart(*m_parts, QStringLiteral("P002"), QStringLiteral("B"), 2), DataOk);
    EXPECT_EQ(AddPart(*m_parts, QStringLiteral("P002"), QStringLiteral("B"), 2), DataDuplicate);
    EXPECT_EQ(m_db->EndWork(false), DataOk);
    EXPECT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P001"), 0), DataOk);
    EXPECT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P002"), 0), DataNotFound);
    EXPECT_EQ(m_parts->RecordCount(), 1);
    // The lock the unit took went with it.
    EXPECT_EQ(peer.Run(Cmd({"change", "Parts", "P001", "Desc", "theirs"})), DataOk);

    m_db->BeginWork();
    ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P001"), 1), DataOk);
    ASSERT_EQ(m_parts->DeleteCur(), DataOk);
    ASSERT_EQ(AddPart(*m_parts, QStringLiteral("P002"), QStringLiteral("B"), 2), DataOk);
    EXPECT_EQ(m_db->EndWork(true), DataOk);
    EXPECT_EQ(peer.Run(Cmd({"add", "Parts", "P002"})), DataDuplicate);
    EXPECT_EQ(peer.Run(Cmd({"add", "Parts", "P001"})), DataOk);
}

TEST_P(EngineTest, AddsWhoseAnswerComesWithTheUnitsEndAreStoredTogetherOrNotAtAll)
{
    OpenParts();
    ASSERT_EQ(AddPart(*m_parts, QStringLiteral("P001"), QStringLiteral("A"), 1), DataOk);
    CRTestPeer peer(Engine(), m_path, PartsSchema());
    // Stored with the unit, and read inside it.
    m_db->BeginWork();
    ASSERT_EQ(AddPartToWork(*m_parts, QStringLiteral("P002"), QStringLiteral("B"), 2), DataOk);
    ASSERT_EQ(AddPartToWork(*m_parts, QStringLiteral("P003"), QStringLiteral("C"), 3), DataOk);
    EXPECT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P003"), 0), DataOk);
    EXPECT_EQ(m_db->EndWork(true), DataOk);
    EXPECT_EQ(peer.Run(Cmd({"add", "Parts", "P003"})), DataDuplicate);
    // A duplicate among them: nothing of the unit is stored, and the unit's end says why.
    m_db->BeginWork();
    ASSERT_EQ(AddPartToWork(*m_parts, QStringLiteral("P004"), QStringLiteral("D"), 4), DataOk);
    const int dup = AddPartToWork(*m_parts, QStringLiteral("P001"), QStringLiteral("again"), 5);
    const int more = AddPartToWork(*m_parts, QStringLiteral("P005"), QStringLiteral("E"), 6);
    const int end = m_db->EndWork(dup == DataOk && more == DataOk);
    EXPECT_EQ(dup == DataOk ? end : dup, DataDuplicate);
    EXPECT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P004"), 0), DataNotFound);
    EXPECT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P005"), 0), DataNotFound);
    ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P001"), 0), DataOk);
    EXPECT_EQ(Text(*m_parts, "Desc"), QLatin1String("A"));
    EXPECT_EQ(m_parts->RecordCount(), 3);
    // The session goes on: a later unit stores its rows.
    m_db->BeginWork();
    ASSERT_EQ(AddPartToWork(*m_parts, QStringLiteral("P004"), QStringLiteral("D"), 4), DataOk);
    EXPECT_EQ(m_db->EndWork(true), DataOk);
    EXPECT_EQ(peer.Run(Cmd({"add", "Parts", "P004"})), DataDuplicate);
    // Inside an enclosing unit, and outside any, the answer comes at once.
    m_db->BeginWork();
    m_db->BeginWork();
    EXPECT_EQ(AddPartToWork(*m_parts, QStringLiteral("P001"), QStringLiteral("again"), 5), DataDuplicate);
    EXPECT_EQ(m_db->EndWork(true), DataOk);
    EXPECT_EQ(AddPartToWork(*m_parts, QStringLiteral("P006"), QStringLiteral("F"), 6), DataOk);
    EXPECT_EQ(m_db->EndWork(true), DataOk);
    EXPECT_EQ(AddPartToWork(*m_parts, QStringLiteral("P006"), QStringLiteral("F"), 6), DataDuplicate);
    EXPECT_EQ(m_parts->RecordCount(), 5);
}

TEST_P(EngineTest, ARowHeldForAUnitKeepsOutOtherUsersChangesUntilItEnds)
{
    OpenParts();
    ASSERT_EQ(AddPart(*m_parts, QStringLiteral("P001"), QStringLiteral("A"), 1), DataOk);
    auto* parts = static_cast<CRDSrcCtr*>(m_parts);
    CRTestPeer peer(Engine(), m_path, PartsSchema());
    m_db->BeginWork();
    ASSERT_EQ(parts->HoldForWork(0, QStringLiteral("P001")), DataOk);
    EXPECT_EQ(parts->HoldForWork(0, QStringLiteral("P009")), DataNotFound);
    ASSERT_EQ(AddPart(*m_parts, QStringLiteral("P002"), QStringLiteral("B"), 2), DataOk);
    EXPECT_EQ(peer.Run(Cmd({"change", "Parts", "P001", "Desc", "theirs"})), DataChanged);
    EXPECT_EQ(peer.Run(Cmd({"delete", "Parts", "P001"})), DataChanged);
    if (Engine() == RTestEngine::Pg) {
        // Another holder is let be: adds to one drawing do not wait for each other.
        std::unique_ptr<CRDBaseCtr> other = TestDatabase(TestSession(Engine()), PartsSchema());
        QString error;
        ASSERT_EQ(other->Open(m_path, 0, &error), 1) << qPrintable(error);
        other->BeginWork();
        EXPECT_EQ(static_cast<CRDSrcCtr*>(other->GetSource(QStringLiteral("Parts")))->HoldForWork(0, QStringLiteral("P001")),
                  DataOk);
        EXPECT_EQ(other->EndWork(true), DataOk);
    }
    EXPECT_EQ(m_db->EndWork(true), DataOk);
    EXPECT_EQ(peer.Run(Cmd({"change", "Parts", "P001", "Desc", "theirs"})), DataOk);
    EXPECT_EQ(peer.Run(Cmd({"add", "Parts", "P002"})), DataDuplicate);

    // A row the other user holds locked is waited for, and then held as they left it.
    ASSERT_TRUE(peer.StartHold({QStringLiteral("hold"), QStringLiteral("Parts"), QStringLiteral("P001"),
                                QStringLiteral("Desc"), QStringLiteral("moved"), QStringLiteral("400")}));
    m_db->BeginWork();
    EXPECT_EQ(parts->HoldForWork(0, QStringLiteral("P001")), DataOk);
    EXPECT_EQ(peer.FinishHold(), DataOk);
    EXPECT_EQ(m_db->EndWork(true), DataOk);
    // Moved to another key, with a new row under the old one: the new row is the one held.
    ASSERT_EQ(peer.Run(Cmd({"change", "Parts", "P001", "PartID", "P009"})), DataOk);
    ASSERT_EQ(peer.Run(Cmd({"add", "Parts", "P001", "Desc", "new"})), DataOk);
    m_db->BeginWork();
    EXPECT_EQ(parts->HoldForWork(0, QStringLiteral("P001")), DataOk);
    EXPECT_EQ(peer.Run(Cmd({"change", "Parts", "P001", "Desc", "late"})), DataChanged);
    EXPECT_EQ(m_db->EndWork(true), DataOk);
    ASSERT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P001"), 0), DataOk);
    EXPECT_EQ(Text(*m_parts, "Desc"), QLatin1String("new"));
    // Deleted by the other user: not there to hold.
    ASSERT_EQ(peer.Run(Cmd({"delete", "Parts", "P001"})), DataOk);
    m_db->BeginWork();
    EXPECT_EQ(parts->HoldForWork(0, QStringLiteral("P001")), DataNotFound);
    EXPECT_EQ(m_db->EndWork(false), DataOk);
}

TEST_P(EngineTest, AHoldWhoseAnswerComesWithTheUnitsEndKeepsTheUnitOnlyWhenTheRowIsThere)
{
    OpenParts();
    ASSERT_EQ(AddPart(*m_parts, QStringLiteral("P001"), QStringLiteral("A"), 1), DataOk);
    auto* parts = static_cast<CRDSrcCtr*>(m_parts);
    CRTestPeer peer(Engine(), m_path, PartsSchema());
    const bool server = Engine() == RTestEngine::Pg;
    // Held, and kept against the other user's change once the unit's next statement has
    // brought its answer in.
    m_db->BeginWork();
    ASSERT_EQ(parts->HoldForWorkToEnd(0, QStringLiteral("P001")), DataOk);
    ASSERT_EQ(AddPartToWork(*m_parts, QStringLiteral("P002"), QStringLiteral("B"), 2), DataOk);
    EXPECT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P001"), 0), DataOk);
    EXPECT_EQ(peer.Run(Cmd({"change", "Parts", "P001", "Desc", "theirs"})), DataChanged);
    EXPECT_EQ(m_db->EndWork(true), DataOk);
    EXPECT_EQ(m_parts->FindByKeyText(0, QStringLiteral("P002"), 0), DataOk);
    // In a unit that another encloses the answer comes at once.
    m_db->BeginWork();
    m_db->BeginWork();
    EXPECT_EQ(parts->HoldForWorkToEnd(0, QStringLiteral("P009")), DataNotFound);
    m_db->EndWork(false);
    m_db->EndWork(false);
    // What the other user does to the row after it was held once, and what the next unit
    // that holds it stores: a refusal comes at once or with the unit's end, and HoldForWork
    // finds a row that only moved.
    struct Case {
        std::vector<QStringList> theirs;
        const char* added;
        bool moved;
    };
    const Case cases[] = {
        {{Cmd({"change", "Parts", "P001", "PartID", "P008"}), Cmd({"add", "Parts", "P001", "Desc", "new"})}, "P003",
         true},
        {{Cmd({"delete", "Parts", "P001"})}, "P004", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.added);
        for (const QStringList& cmd : c.theirs)
            ASSERT_EQ(peer.Run(cmd), DataOk);
        m_db->BeginWork();
        const int held = parts->HoldForWorkToEnd(0, QStringLiteral("P001"));
        // The server sends it ahead: the row it held last time is gone from that key.
        if (server)
            EXPECT_EQ(held, DataOk);
        if (held == DataOk)
            EXPECT_EQ(AddPartToWork(*m_parts, QString::fromLatin1(c.added), QStringLiteral("C"), 3), DataOk);
        const int end = m_db->EndWork(held == DataOk);
        EXPECT_EQ(held == DataOk ? end : held, c.moved && !server ? DataOk : DataNotFound);
        EXPECT_EQ(m_parts->FindByKeyText(0, QString::fromLatin1(c.added), 0) == DataOk, c.moved && !server);
        m_db->BeginWork();
        EXPECT_EQ(parts->HoldForWork(0, QStringLiteral("P001")), c.moved ? DataOk : DataNotFound);
        m_db->EndWork(false);
    }
}

TEST_P(EngineTest, AWorkerThreadWritesThroughASessionOfItsOwn)
{
    const QString path = TestDbPath(Engine(), QStringLiteral("ProjData.ctr"));
    std::unique_ptr<CRStrmIn> in = ShippedStream(QStringLiteral("SbvProjSchema"));
    ASSERT_TRUE(in);
    CRDBaseCtr ui(m_session);
    ui.SetClientServer(m_session->IsServer());
    ui.ReadSchema(*in);
    QString error;
    ASSERT_EQ(ui.Open(path, 1, &error), 1) << qPrintable(error);
    CRDataSrc* projects = ui.GetSource(QStringLiteral("Projects"));
    ASSERT_EQ(AddProject(*projects, QStringLiteral("1"), QStringLiteral("first")), DataOk);
    ASSERT_EQ(projects->FindByKeyText(0, QStringLiteral("1"), 1), DataOk);  // held by this thread

    std::unique_ptr<CRDBaseCtr> workerDb = OpenWorkerDatabase(ui, QStringLiteral("SbvProjSchema"), &error);
    ASSERT_TRUE(workerDb) << qPrintable(error);
    EXPECT_NE(workerDb->GetSession(), ui.GetSession());
    std::promise<void> wrote;
    std::promise<void> goOn;
    int lockedRead = -1;
    int added = -1;
    int changed = -1;
    std::thread worker([&, db = std::move(workerDb)]() mutable {
        CRDataSrc* t = db->GetSource(QStringLiteral("Projects"));
        lockedRead = t->FindByKeyText(0, QStringLiteral("1"), 1);
        added = AddProject(*t, QStringLiteral("2"), QStringLiteral("from the worker"));
        wrote.set_value();
        goOn.get_future().wait();
        if (t->FindByKeyText(0, QStringLiteral("1"), 1) == DataOk) {
            std::unique_ptr<CRDataRec> rec = t->GetCurRec();
            CRVar v;
            v.SetStr(QStringLiteral("changed by the worker"));
            CRErrorSet errors;
            rec->SetFieldValue(*t->FindField(QStringLiteral("ProjDesc")), v, errors);
            changed = t->Update(*rec, nullptr);
        }
        db.reset();  // the worker's session ends with it
    });
    wrote.get_future().wait();
    EXPECT_EQ(projects->FindByKeyText(0, QStringLiteral("2"), 0), DataOk);
    EXPECT_EQ(Text(*projects, "ProjDesc"), QLatin1String("from the worker"));
    EXPECT_EQ(projects->Unlock(), DataOk);
    goOn.set_value();
    worker.join();
    EXPECT_EQ(lockedRead, DataChanged);  // the two sessions' locks are apart
    EXPECT_EQ(added, DataOk);
    EXPECT_EQ(changed, DataOk);
    ASSERT_EQ(projects->FindByKeyText(0, QStringLiteral("1"), 0), DataOk);
    EXPECT_EQ(Text(*projects, "ProjDesc"), QLatin1String("changed by the worker"));
}

TEST_P(EngineTest, AReadRightAfterAnotherSessionsCommitSeesItEveryTime)
{
    OpenParts();
    AddHundred();
    std::unique_ptr<CRDBaseCtr> other = TestDatabase(TestSession(Engine()), PartsSchema());
    QString error;
    ASSERT_EQ(other->Open(m_path, 0, &error), 1) << qPrintable(error);
    CRDataSrc* theirs = other->GetSource(QStringLiteral("Parts"));
    ASSERT_EQ(theirs->RecordCount(), 100);
    ASSERT_EQ(theirs->Last(0, 0), DataOk);
    // Each add of this session is read at once by the other one, whose count, last row and
    // exact find had all been answered just before.
    int stale = 0;
    for (int i = 0; i < 200; ++i) {
        const QString key = QStringLiteral("Q%1").arg(i, 3, 10, QLatin1Char('0'));
        ASSERT_EQ(AddPart(*m_parts, key, QStringLiteral("new"), i), DataOk);
        const bool counted = theirs->RecordCount() == 101 + i;
        const bool last = theirs->Last(0, 0) == DataOk && Text(*theirs, "PartID") == key;
        const bool found = theirs->FindByKeyText(0, key, 0) == DataOk;
        stale += !counted || !last || !found;
    }
    EXPECT_EQ(stale, 0);
}
