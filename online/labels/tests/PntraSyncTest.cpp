// The Pantera synchroniser against a local plan room and the project database: the project
// document fills the open project and its drawings, the launch's settings stay with the project
// (the key not in the clear), and a document that cannot be fetched changes nothing.
#include "online/labels/SbvLabelLink.h"
#include "online/labels/SbvLabelMgrPL.h"
#include "online/labels/SbvLabelMgrPntra.h"

#include "model/online/SbvIssue.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "online/pntra/PntraMgr.h"
#include "platform/testing/LocalHttpServer.h"
#include "stores/tests/cases/ProjDbEnv.h"

#include <gtest/gtest.h>

namespace {

QByteArray RoomDoc(const QByteArray& files)
{
    return "<PanteraProject><Identifier>P9</Identifier><Description>Dock Yard</Description>"
           "<Customer>Port Trust</Customer><Size>40</Size>"
           "<Folder Name='Struct'/><Folder Name='Arch'>" +
           files + "</Folder></PanteraProject>";
}

const QByteArray kOne = "<File Identifier='d1' Description='Level 1' Filename='A101.pdf' PostDate='2026-02-01'/>";
const QByteArray kTwo = "<File Identifier='d2' Description='Level 2' Filename='A102.pdf' PostDate='2026-02-01'/>" + kOne;

class PntraSyncTest : public ProjDbTest {
protected:
    void SetUp() override
    {
        ProjDbTest::SetUp();
        if (HasFatalFailure())
            return;
        AddProject(QStringLiteral("5"), QStringLiteral("Old name"));
        ASSERT_EQ(m_mgr->GetProj(QStringLiteral("5"), m_proj), 1);
        m_client.ProjectID = QStringLiteral("P9");
        m_client.ProjectUrl = m_server.Url(QStringLiteral("/p9"));
        m_client.AccessKey = QStringLiteral("K-7");
        m_client.StartFolder = QStringLiteral("Arch");
    }
    // A synchroniser of the launch over project 5, which it opens as an existing project.
    std::unique_ptr<CSbvLabelMgrPntra> Room()
    {
        auto room = std::make_unique<CSbvLabelMgrPntra>(m_mgr);
        room->SetClient(m_client);
        room->OpenProject = [this](const QString& remoteId, const QString&, QString& projId) {
            m_opened << remoteId;
            projId = QStringLiteral("5");
            return true;
        };
        room->CurProj = [this] { return &m_proj; };
        return room;
    }
    CSbvDwgTagArray Stored()
    {
        CSbvDwgTagArray dwgs;
        m_mgr->ListDwgTags(dwgs, QStringLiteral("5"), false, true);
        return dwgs;
    }

    vrnotest::LocalHttpServer m_server;
    CSbvPntraMgr m_client;
    CSbvProj m_proj;
    QStringList m_opened;
};

}  // namespace

TEST_P(PntraSyncTest, TheProjectDocumentFillsTheProjectAndTheLaunchStaysWithIt)
{
    m_server.Route("/p9", {200, RoomDoc(kTwo), {}});
    auto room = Room();
    CSbvDwgTagArray dwgs;
    QString error;
    ASSERT_TRUE(room->SyncFolders(dwgs, error)) << error.toStdString();
    EXPECT_EQ(m_opened, QStringList{"P9"});
    EXPECT_EQ(room->CountNew, 2);
    EXPECT_EQ(m_proj.Desc, "Dock Yard");
    EXPECT_EQ(m_proj.Customer, "Port Trust");
    EXPECT_DOUBLE_EQ(m_proj.ProjSize, 40.0);
    // No start file: the first drawing of the start folder, by description.
    EXPECT_EQ(room->StartDwg, "d1");
    ASSERT_NE(room->FindStartDwg(), nullptr);
    EXPECT_EQ(room->FindStartDwg()->Desc, "Level 1");
    // A record the command manager lets go of leaves the folders that hold it.
    {
        auto gone = std::make_unique<CSbvLabelMgrPntra>(m_mgr);
        gone->SetClient(m_client);
        CSbvDwgTagArray copy;
        ASSERT_TRUE(gone->SyncFolders(copy, error));
        CSbvDwgTag* first = gone->FindStartDwg();
        ASSERT_NE(first, nullptr);
        gone->OnDwgRemoved(*first);
        EXPECT_EQ(gone->FindStartDwg(), nullptr);
        EXPECT_EQ(gone->GetRootLink(false)->FindLinkByName(QStringLiteral("Arch"))->FirstDwg()->RemoteURL, "d2");
    }

    QString stored;
    ASSERT_TRUE(m_mgr->GetProjPref(QStringLiteral("5"), QStringLiteral("PntraInfcInfo"), stored, false));
    EXPECT_FALSE(stored.contains(QLatin1String("K-7"))) << stored.toStdString();
    // The project's preferences make the same synchroniser again, key and all.
    std::unique_ptr<CSbvLabelMgr> again = CreateLabelMgr(QStringLiteral("5"), m_mgr);
    auto* pantera = dynamic_cast<CSbvLabelMgrPntra*>(again.get());
    ASSERT_NE(pantera, nullptr);
    EXPECT_EQ(pantera->RemoteProjNum, "P9");
    EXPECT_EQ(pantera->GetClient().AccessKey, "K-7");
    EXPECT_EQ(pantera->GetClient().ProjectUrl, m_client.ProjectUrl);
    // A project that also names a PlanLink URL is a PlanLink project.
    m_mgr->SetProjPref(QStringLiteral("5"), QStringLiteral("PlanLinkUrl"), m_server.Url(QStringLiteral("/pl")), false);
    EXPECT_NE(dynamic_cast<CSbvLabelMgrPL*>(CreateLabelMgr(QStringLiteral("5"), m_mgr).get()), nullptr);

    // Stored, then the plan room withdraws Level 2: it is counted once and, never downloaded, goes.
    room->StoreNewDrawings(m_proj);
    EXPECT_TRUE(room->StoreErrors.isEmpty()) << room->StoreErrors.join('|').toStdString();
    ASSERT_EQ(Stored().size(), 2u);
    m_server.Route("/p9", {200, RoomDoc(kOne), {}});
    dwgs = Stored();
    ASSERT_TRUE(room->SyncFolders(dwgs, error)) << error.toStdString();
    EXPECT_EQ(room->CountNew, 0);
    EXPECT_EQ(room->CountDeleted, 1);
    room->SaveFolders();
    EXPECT_TRUE(room->StoreErrors.isEmpty()) << room->StoreErrors.join('|').toStdString();
    dwgs = Stored();
    ASSERT_EQ(dwgs.size(), 1u);
    EXPECT_EQ(dwgs[0]->RemoteURL, "d1");
}

TEST_P(PntraSyncTest, ADocumentThatCannotBeReadLeavesTheOpenProjectAlone)
{
    m_server.Route("/bad", {200, "<PanteraProject><Folder>", {}});
    struct Case {
        QString url;
        bool loaderText;
    };
    const Case cases[] = {
        {m_server.Url(QStringLiteral("/missing")), false},
        {QStringLiteral("http://pantera.invalid/p9"), false},  // neither https nor this computer
        {QStringLiteral("file:///etc/passwd"), false},
        {m_server.Url(QStringLiteral("/bad")), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        m_client.ProjectUrl = c.url;
        auto room = Room();
        CSbvDwgTagArray dwgs;
        QString error;
        EXPECT_FALSE(room->SyncFolders(dwgs, error));
        if (c.loaderText)
            EXPECT_TRUE(error.startsWith(QLatin1String("Can't load text"))) << error.toStdString();
        else
            EXPECT_EQ(error, QStringLiteral("Unable to read URL:\n    %1").arg(c.url));
        EXPECT_TRUE(m_opened.isEmpty());
        EXPECT_EQ(m_proj.Desc, "Old name");
        EXPECT_TRUE(dwgs.empty());
    }
    QString stored;
    EXPECT_FALSE(m_mgr->GetProjPref(QStringLiteral("5"), QStringLiteral("PntraInfcInfo"), stored, false));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, PntraSyncTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
