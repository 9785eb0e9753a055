// A drawing row rewritten by one user after another user changed or deleted it: the compared
// update refuses with the message of each case and keeps what the other user stored.
#include "stores/tests/cases/ProjDbEnv.h"

#include "model/drawing/SorbelDwg.h"

#include <memory>

namespace {

// A drawing row of project 5 with that description; its ID.
QString StoreNewDwg(CSbvProjDBMgr& mgr, const QString& desc)
{
    CSorbelDwg dwg;
    dwg.SetProjID(QStringLiteral("5"));
    dwg.Vals().Desc = desc;
    QString error;
    EXPECT_EQ(mgr.AddDwg(dwg, &error), 1) << qPrintable(error);
    return dwg.GetID();
}

}  // namespace

TEST_P(ProjDbTest, AStaleDrawingUpdateIsRefusedOnceAnotherUserChangedOrDeletedTheRow)
{
    AddProject(QStringLiteral("5"));
    const QString id = StoreNewDwg(*m_mgr, QStringLiteral("First floor"));
    QString error;

    const std::unique_ptr<CRTestPeer> peer = OtherUser();

    struct Case {
        const char* peerCommand;
        const char* message;
    };
    for (const Case& c : {Case{"change", "Drawing has been changed by another user"},
                          Case{"delete", "Drawing has been deleted by another user"}}) {
        SCOPED_TRACE(c.peerCommand);
        CSorbelDwg read;
        std::unique_ptr<CRDataRec> row;
        ASSERT_EQ(m_mgr->ReadDwg(id, read, &row), 1);
        EXPECT_EQ(read.GetVals().Desc, QLatin1String("First floor"));
        QStringList command{QString::fromLatin1(c.peerCommand), QStringLiteral("Documents"), id};
        if (command.front() == QLatin1String("change"))
            command << QStringLiteral("DocDesc") << QStringLiteral("Changed elsewhere");
        ASSERT_EQ(peer->Run(command), 0);

        read.Vals().Desc = QStringLiteral("Mine");
        error.clear();
        EXPECT_EQ(m_mgr->UpdateDwg(read, row.get(), error), 0);
        EXPECT_EQ(error, QLatin1String(c.message));
        CSorbelDwg after;
        if (command.front() == QLatin1String("change")) {
            ASSERT_EQ(m_mgr->ReadDwg(id, after), 1);
            EXPECT_EQ(after.GetVals().Desc, QLatin1String("Changed elsewhere"));
            // Read again, the update goes through.
            std::unique_ptr<CRDataRec> fresh;
            ASSERT_EQ(m_mgr->ReadDwg(id, after, &fresh), 1);
            after.Vals().Desc = QStringLiteral("First floor");
            EXPECT_EQ(m_mgr->UpdateDwg(after, fresh.get(), error), 1) << qPrintable(error);
        } else {
            EXPECT_EQ(m_mgr->ReadDwg(id, after), 0);
        }
    }
}

TEST_P(ProjDbTest, AnOpenDrawingIsNotStoredOverAnotherUsersChangeButItsOwnColumnWritesKeepItInStep)
{
    AddProject(QStringLiteral("5"));
    const QString id = StoreNewDwg(*m_mgr, QStringLiteral("First floor"));
    QString error;
    const std::unique_ptr<CRTestPeer> peer = OtherUser();

    // The drawing as it is opened, then rotated and its pages counted by the program itself:
    // those writes are its own, and the whole row is stored after them.
    CSorbelDwg open(m_mgr);
    ASSERT_EQ(m_mgr->ReadDwg(id, open), 1);
    open.SetRotation(90);
    QByteArray version = open.GetRowVersion();
    ASSERT_EQ(m_mgr->SetDwgPageCount(id, 3, &version), 1);
    open.SetRowVersion(version);
    open.Vals().PageCntDB = 3;
    open.Vals().Desc = QStringLiteral("First floor, east");
    ASSERT_EQ(m_mgr->UpdateDwg(open, nullptr, error), 1) << qPrintable(error);

    // Another user renames it; a rotation here then does not make the open drawing's copy
    // current, and storing the whole row is refused.
    ASSERT_EQ(peer->Run({QStringLiteral("change"), QStringLiteral("Documents"), id, QStringLiteral("DocDesc"),
                        QStringLiteral("Renamed elsewhere")}),
              0);
    open.SetRotation(180);
    open.Vals().Desc = QStringLiteral("Mine");
    EXPECT_EQ(m_mgr->UpdateDwg(open, nullptr, error), 0);
    EXPECT_EQ(error, QLatin1String("Drawing has been changed by another user"));
    CSorbelDwg stored;
    ASSERT_EQ(m_mgr->ReadDwg(id, stored), 1);
    EXPECT_EQ(stored.GetVals().Desc, QLatin1String("Renamed elsewhere"));
    EXPECT_EQ(stored.GetVals().Rotation, 180);
    EXPECT_EQ(stored.GetVals().PageCntDB, 3);
    // The open drawing keeps this user's description.
    EXPECT_EQ(open.GetVals().Desc, QLatin1String("Mine"));
}
