// A row another user holds locked while this user writes it: the write waits the lock's short
// time, answers that another user is changing the record (never that it was deleted), leaves
// the row as the other user stores it and keeps this user's copy; a row that is gone still
// answers "deleted".
#include "stores/tests/cases/ProjDbEnv.h"

#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvDoxUpd.h"
#include "model/projects/SbvProj.h"

#include <QElapsedTimer>

#include <memory>

namespace {

QStringList Hold(const char* table, const QString& key, const char* field, const char* value, int ms)
{
    return {QStringLiteral("hold"), QLatin1String(table), key, QLatin1String(field), QLatin1String(value),
            QString::number(ms)};
}

}  // namespace

TEST_P(ProjDbTest, ARowAnotherUserHoldsLockedIsBeingChangedNotDeleted)
{
    AddProject(QStringLiteral("5"));
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("5.1")}, {"ProjID", QStringLiteral("5")}}), 0);
    std::unique_ptr<CSbvDoxTko> added = AddTestTko(*m_mgr, QStringLiteral("Slab"));
    ASSERT_TRUE(added);
    const QString id = added->GetOwnID();
    std::unique_ptr<CSbvDox> mine = m_mgr->LoadDox(id, 0, 0);
    CSbvProj proj;
    ASSERT_EQ(m_mgr->GetProj(QStringLiteral("5"), proj), 1);
    ASSERT_TRUE(mine);

    // Three other users each hold one row for longer than all the waits below take.
    const std::unique_ptr<CRTestPeer> doxUser = OtherUser();
    const std::unique_ptr<CRTestPeer> projUser = OtherUser();
    const std::unique_ptr<CRTestPeer> dwgUser = OtherUser();
    ASSERT_TRUE(doxUser->StartHold(Hold("Doxels", id, "DoxDesc", "Slab by the other user", 12000)));
    ASSERT_TRUE(projUser->StartHold(Hold("Projects", QStringLiteral("5"), "ProjDesc", "Theirs", 12000)));
    ASSERT_TRUE(dwgUser->StartHold(Hold("Documents", QStringLiteral("5.1"), "DocDesc", "Theirs", 12000)));

    QElapsedTimer clock;
    clock.start();
    mine->SetDesc(QStringLiteral("Slab by me"));
    QString error;
    EXPECT_EQ(m_mgr->UpdateDox(*mine, error), 0);
    EXPECT_EQ(error, QLatin1String("Doxel is being changed by another user"));
    EXPECT_EQ(mine->GetDesc(), QLatin1String("Slab by me"));
    EXPECT_EQ(m_mgr->DeleteDox(id, QStringLiteral("Slab"), error), 0);
    EXPECT_EQ(error, QLatin1String("Doxel \"Slab\" is being changed by another user"));
    CSbvDoxUpdDesc desc(id, QStringLiteral("Slab, renamed"));
    EXPECT_NE(m_mgr->ApplyDoxAct(desc), 0) << "the row is there";
    EXPECT_EQ(desc.Message(), QLatin1String("Doxel is being changed by another user"));

    proj.Desc = QStringLiteral("Mine");
    EXPECT_EQ(m_mgr->UpdateProj(proj, nullptr, error), 0);
    EXPECT_EQ(error, QLatin1String("Project is being changed by another user"));
    EXPECT_EQ(m_mgr->DeleteDwg(QStringLiteral("5.1"), error, true), 0);
    EXPECT_EQ(error, QLatin1String("Drawing \"5.1\" is being changed by another user"));
    // Each answer came after the short wait, not at once and not after the other user let go.
    EXPECT_GE(clock.elapsed(), 5 * kDbLockWaitMs - 500);
    EXPECT_LT(clock.elapsed(), 12000);

    EXPECT_EQ(doxUser->FinishHold(), 0);
    EXPECT_EQ(projUser->FinishHold(), 0);
    EXPECT_EQ(dwgUser->FinishHold(), 0);
    // Nothing this user tried went in: the rows hold what the other users stored.
    std::unique_ptr<CSbvDox> stored = m_mgr->LoadDox(id, 0, 0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetDesc(), QLatin1String("Slab by the other user"));
    QString dwgDesc;
    ASSERT_EQ(m_mgr->GetDocDescAndFile(QStringLiteral("5.1"), &dwgDesc, nullptr), 1);
    EXPECT_EQ(dwgDesc, QLatin1String("Theirs"));

    // Once the row is free the same kinds of write go through, and a row that is gone is
    // still reported as deleted.
    ASSERT_EQ(m_mgr->ReloadDox(*mine, false), 1);
    mine->SetDesc(QStringLiteral("Slab by me"));
    EXPECT_EQ(m_mgr->UpdateDox(*mine, error), 1) << qPrintable(error);
    EXPECT_EQ(m_mgr->DeleteDox(id, QStringLiteral("Slab"), error), 1) << qPrintable(error);
    EXPECT_EQ(m_mgr->UpdateDox(*mine, error), 0);
    EXPECT_EQ(error, QLatin1String("Doxel has been deleted by another user"));
    CSbvDoxUpdDesc gone(id, QStringLiteral("Slab, renamed"));
    EXPECT_EQ(m_mgr->ApplyDoxAct(gone), 0);
    EXPECT_EQ(gone.Message(), QLatin1String("Doxel has been deleted by another user"));
}

TEST_P(ProjDbTest, AMeasurementIsStoredWithItsGuidOrNotAtAll)
{
    AddProject(QStringLiteral("5"));
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("5.1")}, {"ProjID", QStringLiteral("5")}}), 0);
    std::unique_ptr<CSbvDoxTko> first = AddTestTko(*m_mgr, QStringLiteral("First"));
    ASSERT_TRUE(first);
    QString type;
    QString holder;
    ASSERT_EQ(m_mgr->FindGuid(first->GetVals().Guid, &type, &holder), 1);
    EXPECT_EQ(holder, first->GetOwnID());

    // A copy that still carries the first one's GUID gets a GUID of its own.
    std::unique_ptr<CSbvDox> copy = first->Clone();
    copy->SetID(QString());
    QString error;
    ASSERT_EQ(m_mgr->NewDoxId(*copy), 1);
    ASSERT_EQ(m_mgr->AddDox(*copy, error), 1) << qPrintable(error);
    EXPECT_NE(copy->GetVals().Guid, first->GetVals().Guid);
    ASSERT_EQ(m_mgr->FindGuid(first->GetVals().Guid, &type, &holder), 1);
    EXPECT_EQ(holder, first->GetOwnID());
    ASSERT_EQ(m_mgr->FindGuid(copy->GetVals().Guid, &type, &holder), 1);
    EXPECT_EQ(holder, copy->GetOwnID());

    // The GUID's row cannot be written: neither row is stored and the add says so.
    const int guids = CountRows(CSbvProjDBMgr::Guids, QString());
    RefuseOps("Guids", {"INSERT"});
    auto refused = std::make_unique<CSbvDoxTko>(nullptr);
    refused->SetDwgID(QStringLiteral("5.1"));
    refused->SetDesc(QStringLiteral("Refused"));
    refused->AddPt(0, 0, false);
    ASSERT_EQ(m_mgr->NewDoxId(*refused), 1);
    EXPECT_EQ(m_mgr->AddDox(*refused, error), 0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(m_mgr->SeekDox(refused->GetOwnID(), 0));
    EXPECT_EQ(CountRows(CSbvProjDBMgr::Doxels, QStringLiteral("5.")), 2);
    EXPECT_EQ(CountRows(CSbvProjDBMgr::Guids, QString()), guids);
}

TEST_P(ProjDbTest, AMeasurementOnADrawingAnotherUserDeletedIsRefused)
{
    AddProject(QStringLiteral("5"));
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("5.1")}, {"ProjID", QStringLiteral("5")}}), 0);
    const std::unique_ptr<CRTestPeer> peer = OtherUser();
    ASSERT_EQ(peer->Run({QStringLiteral("delete"), QStringLiteral("Documents"), QStringLiteral("5.1")}), 0);
    auto tko = std::make_unique<CSbvDoxTko>(nullptr);
    tko->SetDwgID(QStringLiteral("5.1"));
    tko->AddPt(0, 0, false);
    QString error;
    ASSERT_EQ(m_mgr->NewDoxId(*tko), 1);
    EXPECT_EQ(m_mgr->AddDox(*tko, error), 0);
    EXPECT_EQ(error, QLatin1String("Drawing has been deleted by another user"));
    EXPECT_EQ(CountRows(CSbvProjDBMgr::Doxels, QStringLiteral("5.")), 0);
    EXPECT_FALSE(m_mgr->FindGuid(tko->GetVals().Guid, nullptr, nullptr));
}

TEST_P(ProjDbTest, AMeasurementOnADrawingChangedByAnotherUserAfterAnAddGoesWhereTheDrawingIsNow)
{
    AddProject(QStringLiteral("5"));
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("5.1")}, {"ProjID", QStringLiteral("5")}}), 0);
    const std::unique_ptr<CRTestPeer> peer = OtherUser();
    const int guids = CountRows(CSbvProjDBMgr::Guids, QString());
    auto add = [&](QString* error) {
        auto tko = std::make_unique<CSbvDoxTko>(nullptr);
        tko->SetDwgID(QStringLiteral("5.1"));
        tko->AddPt(0, 0, false);
        if (!m_mgr->NewDoxId(*tko))
            return 0;
        return m_mgr->AddDox(*tko, *error);
    };
    QString error;
    ASSERT_EQ(add(&error), 1) << qPrintable(error);
    // The drawing's row moved to another key, and a new row took the old one: the add holds
    // the row the key names now.
    ASSERT_EQ(peer->Run({QStringLiteral("change"), QStringLiteral("Documents"), QStringLiteral("5.1"),
                         QStringLiteral("DocID"), QStringLiteral("5.9")}),
              0);
    ASSERT_EQ(peer->Run({QStringLiteral("add"), QStringLiteral("Documents"), QStringLiteral("5.1"),
                         QStringLiteral("ProjID"), QStringLiteral("5")}),
              0);
    EXPECT_EQ(add(&error), 1) << qPrintable(error);
    EXPECT_EQ(add(&error), 1) << qPrintable(error);
    // Deleted after the adds: refused, and nothing of it stored.
    ASSERT_EQ(peer->Run({QStringLiteral("delete"), QStringLiteral("Documents"), QStringLiteral("5.1")}), 0);
    EXPECT_EQ(add(&error), 0);
    EXPECT_EQ(error, QLatin1String("Drawing has been deleted by another user"));
    EXPECT_EQ(CountRows(CSbvProjDBMgr::Doxels, QStringLiteral("5.")), 3);
    EXPECT_EQ(CountRows(CSbvProjDBMgr::Guids, QString()), guids + 3);
}
