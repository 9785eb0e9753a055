// The new-project wizard: the default folder from the plan room's web path, when it may be
// skipped, the option defaults it reads and keeps, and the checks of Finish.
#include "projects/dialogs/PShtPrjWz.h"

#include "foundation/DateText.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiXTree.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/DlgProject.h"
#include "projects/dialogs/PPgPrjWzDflt.h"
#include "projects/dialogs/PPgPrjWzPrj.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Takes the new-project wizard from loading to storing. RSource supplies the plan room's side, a
// project name, a web path and a folder hierarchy that each test sets as it needs. LoadFromProj
// combines these with the project and the stored preferences, the two pages edit the values, and
// after Finish StoreToProj writes them to a project record. The preferences outlast a single
// wizard, so the fixture removes those involved before each test, and a test writes the ones it
// needs before it builds the wizard.
class RSource : public CSbvDwgSource {
public:
    QString GetIdentifier() const override { return QStringLiteral("pr-1"); }
    bool MaySave() const override { return true; }
    void OnDocFile(const QString&) override {}
    QString GetName() const override { return QStringLiteral("A101.pdf"); }
    QString GetSubFolder() const override { return {}; }
    QString GetProjName() const override { return projName; }
    QString GetProjPath() const override { return webPath; }
    QString GetHier() const override { return hier; }

    // Left empty, each of these means that the plan room gives no such value.
    QString projName;
    QString webPath;
    QString hier;
};

// The path of the tree's deepest shown item, '/'-joined from its root.
QString TreePath(const CRXTreeDir& tree)
{
    QStringList parts;
    // A tree without items gives an empty path.
    const QTreeWidgetItem* item = tree.topLevelItemCount() ? tree.topLevelItem(0) : nullptr;
    while (item) {
        parts << item->text(0);
        // Follows the first child at each level, which is enough for a tree that shows a single
        // branch.
        item = item->childCount() ? item->child(0) : nullptr;
    }
    QString path = parts.join(QLatin1Char('/'));
    // The root item "/" joined with "home" would read "//home", so one of the two slashes is taken
    // out.
    if (path.startsWith(QLatin1String("//")))
        path.remove(0, 1);
    return path;
}

class PShtPrjWzTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path is cleaned because the expected folders are built from it as text.
        base = QDir::cleanPath(vrnotest::MakeTempFolder());
        CSbvPrefs* prefs = GetAppPrefs();
        // Each case starts with none of the wizard's settings.
        RRegKey key = HKEY_CURRENT_USER;
        // Walks down from the user's registry root one name at a time; the key path may use either
        // kind of slash.
        for (const QString& name : prefs->GetKeyPath().split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts))
            key = key.Sub(name);
        for (const char* name : {"ProjAutoExp", "ProjAutoRefresh", "DwgAutoSave", "FolderDocSub", "FolderProjAll",
                                 "AutoProj"}) {
            // The values are deleted and not set to 0, because a missing setting has its own
            // meaning: auto save, for example, is on when nothing is stored.
            RReg::DeleteValue(key, QString::fromLatin1(name));
            ASSERT_EQ(Flag(name), -1) << name;
        }
        // The base folder is stored with a slash at its end, so the wizard must not add a second
        // one when it appends a name.
        prefs->WriteStr(RPref::FolderProjNew, base + QLatin1Char('/'));
        CDlgProject::GetServices() = {};
        CDlgProject::GetServices().standardScales = [] { return QStringList{"1/4\" = 1'-0\"", "1:100"}; };
    }
    void TearDown() override { CDlgProject::GetServices() = {}; }
    // Reads a stored number. The -1 survives when the setting is missing, which tells "never
    // stored" from a stored 0.
    static int Flag(const char* key)
    {
        int value = -1;
        GetAppPrefs()->ReadInt(QString::fromLatin1(key), value);
        return value;
    }

    QString base;
    RSource source;
    CSbvProj proj;
};

}  // namespace

TEST_F(PShtPrjWzTest, TheDefaultFolderFollowsTheWebPathAndStaysUnderTheBaseFolder)
{
    struct Case {
        const char* webPath;
        // 1 keeps the entire web path below the base folder, 0 only its last name.
        int whole;
        const char* desc;
        const char* folder;  // under the base folder
    };
    // Dot parts are dropped, not resolved: "/abs/./x/.." leaves "abs" and "x" and so gives "x",
    // where resolving it would give "abs". When nothing is left, as with "..", the description
    // names the folder, without characters such as ":" and "?".
    const Case cases[] = {
        {"a/b/c", 1, "", "a/b/c"},
        {"a/b/c", 0, "", "c"},
        {"Private\\ConstructInc\\Bidding\\Applebees", 1, "", "Private/ConstructInc/Bidding/Applebees"},
        {"Private\\ConstructInc\\Bidding\\Applebees", 0, "", "Applebees"},
        {"", 1, "Harbor: Bridge?", "Harbor Bridge"},
        // The plan room's names never climb out of the base folder.
        {"../../etc/cron.d", 1, "", "etc/cron.d"},
        {"/abs/./x/..", 0, "", "x"},
        {"..", 1, "Clinic", "Clinic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.webPath);
        GetAppPrefs()->WriteInt(RPref::FolderProjAll, c.whole);
        source.webPath = QString::fromLatin1(c.webPath);
        proj.Desc = QString::fromLatin1(c.desc);
        CPShtPrjWz sheet(QStringLiteral("New Project"));
        sheet.LoadFromProj(proj, &source);
        const QString folder = sheet.m_folder;
        EXPECT_EQ(folder.toStdString(), (base + QLatin1Char('/') + QString::fromLatin1(c.folder)).toStdString());
        // Cleaning changes nothing only when the path is clean already, so this also rules out a
        // doubled slash after the base folder.
        EXPECT_EQ(QDir::cleanPath(folder), folder) << "no '..' or '.' left";
    }
}

TEST_F(PShtPrjWzTest, SkippedOnlyUnderAutoProjWithAWebPathWhoseFolderIsMissing)
{
    struct Case {
        int autoProj;
        const char* webPath;
        bool folderExists;
        bool skip;
    };
    // The first case meets all the conditions and each of the others breaks just one: the folder
    // exists, the setting is off, or there is no web path.
    const Case cases[] = {
        {1, "Bidding/Applebees", false, true},
        {1, "Bidding/Applebees", true, false},
        {0, "Bidding/Applebees", false, false},
        {1, "", false, false},
    };
    // With only the last name in use, "Bidding/Applebees" leads to "Applebees" below the base
    // folder, which is the folder made or removed here.
    GetAppPrefs()->WriteInt(RPref::FolderProjAll, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.autoProj << " " << c.webPath << " " << c.folderExists);
        GetAppPrefs()->WriteInt(RPref::AutoProj, c.autoProj);
        source.webPath = QString::fromLatin1(c.webPath);
        // The description leads to the same folder name, so in the case without a web path the
        // folder is missing as well, and only the empty path can prevent the skip.
        proj.Desc = QStringLiteral("Applebees");
        // The folder from an earlier case would still be there, so each case starts by removing
        // it.
        QDir(base + QStringLiteral("/Applebees")).removeRecursively();
        if (c.folderExists)
            ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/Applebees")));
        CPShtPrjWz sheet(QStringLiteral("New Project"));
        sheet.LoadFromProj(proj, &source);
        EXPECT_EQ(sheet.CanSkip(), c.skip);
    }
    // A drawing without a plan room is always asked about.
    GetAppPrefs()->WriteInt(RPref::AutoProj, 1);
    CPShtPrjWz sheet(QStringLiteral("New Project"));
    // A null source stands for a drawing without a plan room, and LoadFromProj accepts it.
    sheet.LoadFromProj(proj, nullptr);
    EXPECT_FALSE(sheet.CanSkip());
}

TEST_F(PShtPrjWzTest, ANewProjectStartsFromTheRememberedDefaultsAndThePlanRoomsName)
{
    source.projName = QStringLiteral("Applebees Remodel");
    source.hier = QStringLiteral("Plans;Specs");
    // The plan room's project name goes before the description, so this text must not show up
    // anywhere.
    proj.Desc = QStringLiteral("ignored");
    {
        CPShtPrjWz sheet(QStringLiteral("New Project"));
        sheet.LoadFromProj(proj, &source);
        EXPECT_EQ(sheet.m_desc, "Applebees Remodel");
        EXPECT_EQ(sheet.m_folder, base + QStringLiteral("/Applebees Remodel"));
        // These four are the values used when no setting is stored: backup and refresh off, auto
        // save and planroom folders on.
        EXPECT_FALSE(sheet.GetAutoBackup());
        EXPECT_FALSE(sheet.GetAutoRefresh());
        EXPECT_TRUE(sheet.GetAutoSave());
        EXPECT_TRUE(sheet.GetUseSubFolders());
    }
    // Backup and auto save are stored as the opposite of their unset values, so the second wizard
    // can only get them from the preferences.
    GetAppPrefs()->WriteInt(RPref::ProjAutoExp, 1);
    GetAppPrefs()->WriteInt(RPref::DwgAutoSave, 0);
    GetAppPrefs()->WriteInt(RPref::FolderDocSub, 1);
    // Without a folder hierarchy there are no planroom folders, whatever the setting says.
    source.hier.clear();
    CPShtPrjWz sheet(QStringLiteral("New Project"));
    sheet.LoadFromProj(proj, &source);
    EXPECT_TRUE(sheet.GetAutoBackup());
    EXPECT_FALSE(sheet.GetAutoSave());
    // The setting was stored as 1, so only the empty hierarchy can turn this off.
    EXPECT_FALSE(sheet.GetUseSubFolders());
}

TEST_F(PShtPrjWzTest, FinishRefusesASizeWithACommaAndKeepsTheChosenOptionsAsDefaults)
{
    source.webPath = QStringLiteral("a/b/c");
    source.hier = QStringLiteral("Plans");
    proj.Desc = QStringLiteral("Depot");
    proj.Scale = QStringLiteral("1:100");
    CPShtPrjWz sheet(QStringLiteral("New Project"));
    sheet.LoadFromProj(proj, &source);
    // A QWizard starts its first page when it is shown; before that there is no current page to
    // test.
    sheet.show();
    ASSERT_EQ(sheet.currentPage(), sheet.GetDfltPage());
    EXPECT_TRUE(sheet.GetDfltPage()->GetFinalRadio()->isChecked());
    // The first page's tree shows a fixed example that follows the radio buttons, not this
    // project's own path "a/b/c".
    EXPECT_EQ(TreePath(*sheet.GetDfltPage()->GetTree()), "/Projects/Applebees");
    // The entire path, then Next: the setting and the folder on the next page follow.
    QTest::mouseClick(sheet.GetDfltPage()->GetWholeRadio(), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_EQ(TreePath(*sheet.GetDfltPage()->GetTree()), "/Projects/Private/ConstructInc/Bidding/Applebees");
    QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
    CPPgPrjWzPrj* page = sheet.GetPrjPage();
    ASSERT_EQ(sheet.currentPage(), page);
    // This setting is stored as soon as the page is left with Next; the other options wait for
    // Finish.
    EXPECT_EQ(Flag("FolderProjAll"), 1);
    EXPECT_EQ(TreePath(*page->GetTree()), base + QStringLiteral("/a/b/c"));
    EXPECT_EQ(sheet.buttonText(QWizard::BackButton), "< Defaults");
    EXPECT_EQ(page->GetScaleCombo()->currentText(), "1:100");
    // The project has no size, and a zero is shown with a space in front of it.
    EXPECT_EQ(page->GetSizeEdit()->text(), " 0");

    page->GetCustomerEdit()->setText(QStringLiteral("Rail Co"));
    page->GetBidDateEdit()->setText(QStringLiteral("3/4/27 14:30"));
    // Backup is switched on and auto save off, both against their unset values, so the flags read
    // after Finish must come from these boxes.
    page->GetBackupBox()->setChecked(true);
    page->GetAutoSaveBox()->setChecked(false);
    struct Case {
        const char* size;
        bool refused;
    };
    // The accepted size comes last, because Finish then closes the wizard.
    const Case cases[] = {{"1,000", true}, {"12.5", true}, {"ten", true}, {"1000", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        page->GetSizeEdit()->setText(QString::fromLatin1(c.size));
        RMsgBoxRecorder boxes;
        QTest::mouseClick(sheet.button(QWizard::FinishButton), Qt::LeftButton);
        if (c.refused) {
            EXPECT_EQ(boxes.Texts(),
                      QStringList{QStringLiteral("Project Size must be a numeric value with no commas or decimals.")});
            // A refused Finish stays on the same page, so the next case can simply type another
            // size.
            EXPECT_EQ(sheet.currentPage(), page);
            EXPECT_EQ(Flag("ProjAutoExp"), -1) << "nothing stored before the checks pass";
        } else {
            // (Without a project database here the folder check may say so; it lets the folder pass.)
            EXPECT_FALSE(boxes.Texts().contains(
                QStringLiteral("Project Size must be a numeric value with no commas or decimals.")));
        }
    }
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(Flag("ProjAutoExp"), 1);
    EXPECT_EQ(Flag("DwgAutoSave"), 0);
    // Options that nobody touched are stored too: this one came from the default and is now
    // written as 1, and the refresh below as 0.
    EXPECT_EQ(Flag("FolderDocSub"), 1);
    EXPECT_EQ(Flag("ProjAutoRefresh"), 0);
    CSbvProj made;
    // StoreToProj fills an empty record, so each value checked below comes from the wizard.
    sheet.StoreToProj(made);
    EXPECT_EQ(made.Desc, "Depot");
    EXPECT_EQ(made.Customer, "Rail Co");
    // The folder has the entire web path, as chosen on the first page, although the wizard was
    // loaded with the last name only.
    EXPECT_EQ(made.Folder, base + QStringLiteral("/a/b/c"));
    EXPECT_EQ(made.ProjSize, 1000.0);
    EXPECT_EQ(made.Scale, "1:100");
    EXPECT_EQ(made.AutoSave, 0);
    EXPECT_EQ(FormatDateTimeText(made.BidDate), "03/04/27 14:30");
    EXPECT_TRUE(sheet.GetAutoBackup());
}

TEST_F(PShtPrjWzTest, BackKeepsTheEditedDescriptionAndAnInvalidBidDateKeepsThePage)
{
    proj.Desc = QStringLiteral("Depot");
    CPShtPrjWz sheet(QStringLiteral("New Project"));
    sheet.LoadFromProj(proj, nullptr);
    sheet.show();
    // The label is read before Next, because the second page renames the button and going back
    // must restore this text.
    const QString back = sheet.buttonText(QWizard::BackButton);
    QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
    CPPgPrjWzPrj* page = sheet.GetPrjPage();
    page->GetDescEdit()->setText(QStringLiteral("Depot East"));
    // Going back hands the edited description to the wizard; without that, the next visit to the
    // page would show the old one.
    QTest::mouseClick(sheet.button(QWizard::BackButton), Qt::LeftButton);
    EXPECT_EQ(sheet.currentPage(), sheet.GetDfltPage());
    EXPECT_EQ(sheet.buttonText(QWizard::BackButton), back);
    EXPECT_EQ(sheet.m_desc, "Depot East");
    QTest::mouseClick(sheet.button(QWizard::NextButton), Qt::LeftButton);
    EXPECT_EQ(page->GetDescEdit()->text(), "Depot East");
    EXPECT_EQ(sheet.m_folder, base + QStringLiteral("/Depot East")) << "the folder is built again on Next";
    // Month 13 does not exist, so the bid date alone keeps Finish from closing the wizard.
    page->GetBidDateEdit()->setText(QStringLiteral("13/45/27"));
    RMsgBoxRecorder boxes;
    QTest::mouseClick(sheet.button(QWizard::FinishButton), Qt::LeftButton);
    // Exactly one message is expected; its wording is left open here.
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(sheet.currentPage(), page);
    EXPECT_TRUE(sheet.isVisible());
}
