// With the database server gone, every operation answers "Server not responding" (5), a
// release of locks or a unit's end that could not be done says so, and a new session cannot
// start; once the server is back, the next operation connects again by itself.
#include "data/tests/engine/EngineEnv.h"

#include "foundation/ErrorSet.h"
#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Var.h"


namespace {

const QByteArray kSchema = R"(Version("0001")
SrcCtr {
 Name("Rows")
 Variable(1)
 Fld { Name("ID") Type("S") Len(9) }
 Fld { Name("Qty") Type("N") }
 Index { FldAscend("ID") }
})";

}  // namespace

TEST(ServerStopped, EveryOperationAnswersServerNotRespondingUntilTheServerIsBack)
{
    ASSERT_TRUE(StoppableCluster("start-one"));
    std::shared_ptr<CRDbSession> session = TestSession(RTestEngine::Pg, QStringLiteral("stoppable"));
    ASSERT_TRUE(session);
    std::unique_ptr<CRDBaseCtr> db = TestDatabase(session, kSchema);
    QString error;
    ASSERT_EQ(db->Open(TestDbPath(RTestEngine::Pg, QStringLiteral("Stop.ctr")), 1, &error), 1) << qPrintable(error);
    CRDataSrc* rows = db->GetSource(QStringLiteral("Rows"));
    CRDataFld* id = rows->FindField(QStringLiteral("ID"));
    std::unique_ptr<CRDataRec> rec = rows->NewRec();
    CRVar v;
    CRErrorSet errors;
    for (const char* key : {"R1", "R2"}) {
        rows->NewRecClear(*rec);
        v.SetStr(QString::fromLatin1(key));
        rec->SetFieldValue(*id, v, errors);
        ASSERT_EQ(rows->Add(*rec), DataOk);
    }
    ASSERT_EQ(rows->FindByKeyText(0, QStringLiteral("R1"), 0), DataOk);
    std::unique_ptr<CRDataRec> old = rows->GetCurRec();
    // A second user holds a lock, and has a unit of writes under way.
    std::unique_ptr<CRDBaseCtr> other = TestDatabase(TestSession(RTestEngine::Pg, QStringLiteral("stoppable")), kSchema);
    ASSERT_EQ(other->Open(db->GetFilePath(), 0, &error), 1) << qPrintable(error);
    CRDataSrc* theirs = other->GetSource(QStringLiteral("Rows"));
    ASSERT_EQ(theirs->FindByKeyText(0, QStringLiteral("R2"), 1), DataOk);
    std::unique_ptr<CRDBaseCtr> unit = TestDatabase(TestSession(RTestEngine::Pg, QStringLiteral("stoppable")), kSchema);
    ASSERT_EQ(unit->Open(db->GetFilePath(), 0, &error), 1) << qPrintable(error);
    CRDataSrc* unitRows = unit->GetSource(QStringLiteral("Rows"));
    unit->BeginWork();
    rows->NewRecClear(*rec);
    v.SetStr(QStringLiteral("R3"));
    rec->SetFieldValue(*id, v, errors);
    std::unique_ptr<CRDataRec> r3 = unitRows->NewRec();
    r3->Assign(*rec);
    ASSERT_EQ(unitRows->Add(*r3), DataOk);

    ASSERT_TRUE(StoppableCluster("stop-one"));

    EXPECT_EQ(theirs->Unlock(), DataNoServer);
    EXPECT_EQ(unit->EndWork(true), DataNoServer);
    EXPECT_EQ(db->CheckServer(), DataNoServer);

    EXPECT_EQ(rows->DeleteCur(), DataNoServer);
    std::unique_ptr<CRDataKey> key = rows->NewKey(0);
    key->SetValue(*id, v, errors);
    struct Case {
        const char* what;
        std::function<int()> call;
    };
    const Case cases[] = {
        {"find", [&] { return rows->FindEqual(*key, 0); }},
        {"locked find", [&] { return rows->FindGreaterEq(*key, 1); }},
        {"first", [&] { return rows->First(0, 0); }},
        {"last", [&] { return rows->Last(1, 0); }},
        {"next", [&] { return rows->Next(0, 0); }},
        {"add", [&] { return rows->Add(*rec); }},
        {"update", [&] { return rows->Update(*rec, old.get()); }},
        {"check", [&] { return db->CheckServer(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), DataNoServer);
    }
    EXPECT_EQ(rows->GoToPercent(50, 0), DataNotFound);
    EXPECT_EQ(rows->RecordCount(), 0);

    // A new session cannot start either, and says which server it could not reach.
    RMsgBoxRecorder recorder;
    const CSbvDBLogin login = TestLogin(RTestEngine::Pg, QStringLiteral("stoppable"));
    EXPECT_EQ(InitCTreeSession(login), 0);
    ASSERT_EQ(recorder.Texts().size(), 1);
    EXPECT_EQ(recorder.Texts().front(),
              QStringLiteral("Could not connect to CTree Server \"AFQIZVAG@%1\" (127)\nMake sure the Veltrano server is "
                             "running and/or\nUse application VrnoCnfg to change the server settings")
                  .arg(login.Address));
    EXPECT_FALSE(GetCTreeSession());

    // The server comes back where it was: the next store connects again and succeeds, and
    // the unit that could not end stored nothing.
    ASSERT_TRUE(StoppableCluster("start-one"));
    rows->NewRecClear(*rec);
    v.SetStr(QStringLiteral("R4"));
    rec->SetFieldValue(*id, v, errors);
    EXPECT_EQ(rows->Add(*rec), DataOk);
    EXPECT_EQ(db->CheckServer(), DataOk);
    EXPECT_EQ(unit->CheckServer(), DataOk);
    EXPECT_EQ(rows->RecordCount(), 3);
    EXPECT_EQ(rows->FindByKeyText(0, QStringLiteral("R3"), 0), DataNotFound);
    EXPECT_EQ(theirs->FindByKeyText(0, QStringLiteral("R4"), 0), DataOk);
    EXPECT_EQ(theirs->FindByKeyText(0, QStringLiteral("R2"), 1), DataOk);
    EXPECT_EQ(theirs->Unlock(), DataOk);
}
