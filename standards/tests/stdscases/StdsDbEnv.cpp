// Fixture of the standards-database cases.
#include "standards/tests/stdscases/StdsDbEnv.h"

#include "data/DBaseCtr.h"
#include "data/DbEnv.h"
#include "foundation/ErrorSet.h"
#include "foundation/CNum.h"
#include "foundation/Strm.h"
#include "foundation/Var.h"
#include "model/records/PtSymLib.h"
#include "data/fields/FieldBind.h"
#include "standards/SbvStdSec.h"

// Opens the standards database on top of the project database of the base fixture and closes them
// in reverse order. On the server the shipped schema is first applied through a connection of its
// own, before the manager opens the same path. OpenSecondUser opens that path again in a separate
// session, and NextIdOf draws an ID through such a connection.
void StdsDbTest::SetUp()
{
    ProjDbTest::SetUp();
    // A failed assertion in the base SetUp returns only from there, so it has to be checked before
    // going on.
    if (HasFatalFailure())
        return;
    m_stdsPath = DbFilePath(QStringLiteral("Corvada50StdsData.ctr"));
    if (Engine() == RTestEngine::Pg) {
        auto db = std::make_unique<CRDBaseCtr>();
        db->SetClientServer(true);
        std::unique_ptr<CRStrmIn> in = ShippedStream(QStringLiteral("SbvStdsSchema"));
        ASSERT_TRUE(in);
        db->ReadSchema(*in);
        QString error;
        ASSERT_EQ(db->Open(m_stdsPath, 1, &error), 1) << qPrintable(error);
    }
    ASSERT_TRUE(m_stds.Open());
}

void StdsDbTest::TearDown()
{
    // The lock was loaded from this test's stored setup and must not carry over to the next test.
    CSbvStdSec::Free();
    // The symbols belong to this test's database.
    FreePtSymLib();
    m_stds.Close();
    ProjDbTest::TearDown();
}

std::unique_ptr<CRDBaseCtr> StdsDbTest::OpenSecondUser()
{
    auto db = std::make_unique<CRDBaseCtr>(TestSession(Engine()));
    db->SetClientServer(Engine() == RTestEngine::Pg);
    std::unique_ptr<CRStrmIn> in = ShippedStream(QStringLiteral("SbvStdsSchema"));
    if (!in)
        return nullptr;
    db->ReadSchema(*in);
    QString error;
    if (db->Open(m_stdsPath, 0, &error) != 1) {
        // Assertions that return cannot be used in a function with a result, so the failure is
        // recorded and null returned.
        ADD_FAILURE() << qPrintable(error);
        return nullptr;
    }
    return db;
}

QString StdsDbTest::NextIdOf(CRDBaseCtr& db)
{
    CRDataSrc* info = db.GetSource(QStringLiteral("StdInfo"));
    // Locking is on before the row is read and stays on until it is rewritten, so two users cannot
    // draw the same number. Each way out turns it off again.
    db.SetLocking(TRUE);
    std::unique_ptr<CRDataRec> rec = info->First(TRUE, 0) == DataOk ? info->GetCurRec() : nullptr;
    CRDataFld* last = BindField(info, QStringLiteral("LastID"));
    if (!rec || !last) {
        db.SetLocking(FALSE);
        return {};
    }
    // A stored "41" becomes "42", which is both written back and returned.
    const QString text = QString::number(RAtoL(ReadFieldText(last).toLatin1().constData()) + 1);
    CRErrorSet errors;
    WriteFieldText(last, *rec, text, errors);
    const int r = info->Update(*rec, nullptr);
    db.SetLocking(FALSE);
    return r == DataOk ? text : QString();
}
