// The estimating hand-off in the running program: with the estimating program registered, the
// ribbon's "Start Bridge" writes a new one-line JSON file naming the project in the user's
// private folder and hands it to the desktop; without the registration the ribbon has no such
// button.
#include "foundation/DesktopOpen.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/SysUtil.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/RibbonBar.h"
#include "shell/CmdMgrRibbon.h"
#include "shell/EstimatingLink.h"
#include "shell/MainFrame.h"
#include "shell/SbvRibbonBar.h"
#include "shell/tests/ShellEnv.h"
#include "model/projects/SbvProj.h"
#include "stores/SbvProjDBMgr.h"

#include <QFileInfo>
#include <QTabBar>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

namespace {

class ProgramEstLinkTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddOpeningProject(QStringLiteral("Pier \"7\" \\ Dock\tA"), QStringLiteral("Ground Floor"));
        // The ribbon front end, read when the settings object is made.
        GetAppPrefs()->WriteInt(RPref::Look_RibbonBar, 1);
        FreeAppPrefs();
        RecordDesktopOpens();
    }
    static RRibbonBar* Ribbon()
    {
        auto* mgr = dynamic_cast<CSbvCmdMgrRibbon*>(CSbvCmdMgr::Get());
        return mgr ? mgr->GetRibbon() : nullptr;
    }
    // Shows the page that holds the command's button with a click on its tab; the button.
    static QWidget* ShowButton(UINT id)
    {
        RRibbonBar* ribbon = Ribbon();
        for (int page = 0; page < ribbon->GetPageCount(); ++page) {
            QTabBar* tabs = ribbon->GetTabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
            QWidget* button = ribbon->FindButton(id);
            if (button && button->isVisible())
                return button;
        }
        return nullptr;
    }

    QString m_proj;
};

TEST_F(ProgramEstLinkTest, StartBridgeHandsTheProjectOverInANewPrivateFile)
{
    RegOpenCreateKey(HKEY_CLASSES_ROOT, QStringLiteral(".didedu"), GetRegViewFlag());
    FreeAppPrefs();
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(Ribbon(), nullptr);
    QWidget* button = ShowButton(33397);
    ASSERT_NE(button, nullptr);
    IdleUpdate();
    ASSERT_TRUE(button->isEnabled());
    SaveScreenshot(frame->grab().toImage(), QStringLiteral("ribbon-bridge"));

    CSbvProj proj;
    ASSERT_TRUE(CSbvProjDBMgr::Get()->GetProj(m_proj, proj));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 3, button->height() / 3));
    ASSERT_TRUE(WaitFor([&] { return m_opened.size() == 1; }));
    const QString first = QUrl(m_opened[0]).toLocalFile();
    EXPECT_TRUE(first.endsWith(QLatin1String(".didedu")));
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QLatin1String("Vrno")));
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(GetUserTempFolder()).absoluteFilePath());
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(first).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "readable by the user alone";
    EXPECT_EQ(vrnotest::ReadFile(first),
              QStringLiteral("{\"tkoProjectId\":\"%1\",\"tkoProjectName\":\"Pier \\\"7\\\" \\\\ Dock\\tA\","
                             "\"tkoSystemId\":\"Veltrano\"}")
                  .arg(proj.Guid)
                  .toUtf8());

    // Each hand-off has a file of its own; the earlier one stays for the receiving program.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 3, button->height() / 3));
    ASSERT_TRUE(WaitFor([&] { return m_opened.size() == 2; }));
    EXPECT_NE(QUrl(m_opened[1]).toLocalFile(), first);
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(m_boxes->Texts().isEmpty());
}

TEST_F(ProgramEstLinkTest, WithoutTheEstimatingProgramTheRibbonHasNoBridge)
{
    ASSERT_NE(StartOnDwg(), nullptr);
    ASSERT_NE(Ribbon(), nullptr);
    EXPECT_EQ(Ribbon()->FindButton(33397), nullptr);
    EXPECT_EQ(Ribbon()->FindButton(33398), nullptr);
}

TEST(EstimatingLinkJson, ControlCharactersAreEscapedToo)
{
    EXPECT_EQ(EstimatingLinkJson(QStringLiteral("{G}"), QStringLiteral("a\nb\r\x01" "c")),
              QStringLiteral("{\"tkoProjectId\":\"{G}\",\"tkoProjectName\":\"a\\nb\\r\\u0001c\",\"tkoSystemId\":\"Veltrano\"}"));
}

}  // namespace
