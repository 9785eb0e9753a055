// A drawing row rewritten by one user after another user changed or deleted it: the compared
// update refuses with the message of each case and keeps what the other user stored.
#include "stores/tests/cases/ProjDbEnv.h"

#include "drawing/model/SorbelDwg.h"

#include <memory>

TEST_P(ProjDbTest, AStaleDrawingUpdateIsRefusedOnceAnotherUserChangedOrDeletedTheRow)
{
    AddProject(QStringLiteral("5"));
    CSorbelDwg dwg;
    dwg.SetProjID(QStringLiteral("5"));
    dwg.Vals().Desc = QStringLiteral("First floor");
    QString error;
    ASSERT_EQ(m_mgr->AddDwg(dwg, &error), 1) << qPrintable(error);
    const QString id = dwg.GetID();

    const QByteArray schema = ProjSchemaText();
    ASSERT_FALSE(schema.isEmpty());
    CRTestPeer peer(Engine(), m_dbPath, schema);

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
        ASSERT_EQ(peer.Run(command), 0);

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
