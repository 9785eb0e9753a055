// Project rows as other records need them: the description and GUID behind a record ID, whether
// another project uses a folder, and the project dialog's record.
#include "stores/tests/cases/ProjDbEnv.h"

#include "model/projects/DlgProjectRec.h"
#include "model/projects/SbvProj.h"

#include <QDir>

// IDs 12 and 123 share their first digits, so matching by a plain prefix could pick the wrong
// project. "12.40" must resolve to 12 by the part before the dot, and "123" without a dot stands
// for itself.
TEST_P(ProjDbTest, ProjectDescriptionAndGuidComeFromTheRecordIdsProject)
{
    AddProject(QStringLiteral("12"), QStringLiteral("Library"));
    AddProject(QStringLiteral("123"), QStringLiteral("Depot"));
    CSbvProj proj;
    ASSERT_EQ(m_mgr->GetProj(QStringLiteral("12"), proj), 1);
    QString desc;
    QString guid;
    ASSERT_EQ(m_mgr->GetProjDescGuid(QStringLiteral("12.40"), desc, guid), 1);
    EXPECT_EQ(desc, QLatin1String("Library"));
    EXPECT_EQ(guid, proj.Guid);
    ASSERT_EQ(m_mgr->GetProjDescGuid(QStringLiteral("123"), desc, guid), 1);
    EXPECT_EQ(desc, QLatin1String("Depot"));
    // A failed lookup must leave the caller's description untouched; no project 9 exists.
    desc = QStringLiteral("kept");
    EXPECT_EQ(m_mgr->GetProjDescGuid(QStringLiteral("9.1"), desc, guid), 0);
    EXPECT_EQ(desc, QLatin1String("kept"));
}

TEST_P(ProjDbTest, AFolderIsUsedWhenAnExistingProjectHasItOrAFolderAboveIt)
{
    AddProject(QStringLiteral("4"));
    const QString used = m_folder + QStringLiteral("/p4");
    const QString free = m_folder + QStringLiteral("/other");
    // The folder exists on disk but no project has it, so existence alone does not make it used.
    QDir().mkpath(free);
    EXPECT_FALSE(IsFolderUsed(free));
    EXPECT_TRUE(IsFolderUsed(used));
    EXPECT_TRUE(IsFolderUsed(used + QStringLiteral("/sub")));
}

TEST_P(ProjDbTest, TheProjectDialogTakesTheBackupFlagOfAnExistingProject)
{
    AddProject(QStringLiteral("6"));
    CSbvProjAddlInfo info;
    // Set to 0 before the dialog reads it, because a new project gets 1: only a value taken from
    // project 6 can give 0.
    info.SetFlag(QStringLiteral("6"), 0);
    CSbvProj proj;
    ASSERT_EQ(m_mgr->GetProj(QStringLiteral("6"), proj), 1);
    CDlgProjectRec dlg;
    dlg.SetProj(&proj);
    EXPECT_EQ(dlg.IsNewProj(), 0);
    EXPECT_EQ(dlg.GetAutoBackup(), 0);
    EXPECT_EQ(dlg.GetProj().Folder, proj.Folder);
    // A new project, with a record or without one.
    CSbvProj fresh;
    fresh.Desc = QStringLiteral("New one");
    // The same dialog object is reused, so the ID state and backup flag of project 6 must be
    // replaced, and the null call below must clear "New one".
    dlg.SetProj(&fresh);
    EXPECT_EQ(dlg.IsNewProj(), 1);
    EXPECT_EQ(dlg.GetAutoBackup(), 1);
    EXPECT_EQ(dlg.GetProj().Desc, QLatin1String("New one"));
    dlg.SetProj(nullptr);
    EXPECT_EQ(dlg.IsNewProj(), 1);
    EXPECT_TRUE(dlg.GetProj().Desc.isEmpty());
}
