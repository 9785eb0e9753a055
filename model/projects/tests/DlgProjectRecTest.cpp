// The project dialog's record: the folder and description a chosen path gives a new project.
#include "model/projects/DlgProjectRec.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// Checks that a folder chosen in the project dialog becomes the project's folder as chosen, apart
// from path cleanup, and that its last name gives the description. It sets up an install folder
// and a different base folder for new projects, then runs each case on a fresh dialog record.
TEST(DlgProjectRec, TheChosenFolderIsTheProjectsAndNamesItsDescription)
{
    FreeAppPrefs();
    // Settings left in the user hive could otherwise decide the base folder.
    QFile::remove(RReg::HiveFile(RRegRoot::CurrentUser));
    const QString data = vrnotest::MakeTempFolder(QStringLiteral("data"));
    const QString projects = vrnotest::MakeTempFolder(QStringLiteral("projects"));
    const RRegKey install = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey));
    ASSERT_EQ(RReg::CreateKey(install), ERROR_SUCCESS);
    ASSERT_EQ(RReg::SetValue(install, RRegValue::FromText(QStringLiteral("ProjectDir"), data)), ERROR_SUCCESS);
    GetAppPrefs()->WriteStr(RPref::FolderProjNew, projects);
    // The user's preference wins over the install's ProjectDir.
    EXPECT_EQ(CDlgProjectRec::NewProjectBaseFolder(), projects);
    // "Hospital.v2" loses its suffix in the description only; a trailing slash, a doubled slash
    // and a "." part vanish from the folder.
    const struct {
        QString chosen;
        const char* desc;
        QString folder;
    } cases[] = {
        {projects + QStringLiteral("/Hospital.v2"), "Hospital", projects + QStringLiteral("/Hospital.v2")},
        {projects + QStringLiteral("/Clinic/"), "Clinic", projects + QStringLiteral("/Clinic")},
        {projects + QStringLiteral("/Clients/Acme/Tower"), "Tower", projects + QStringLiteral("/Clients/Acme/Tower")},
        // Outside the base folder the choice is kept too, never moved under the data folder.
        {data + QStringLiteral("/Elsewhere/School"), "School", data + QStringLiteral("/Elsewhere/School")},
        {projects + QStringLiteral("//A/./Mall"), "Mall", projects + QStringLiteral("/A/Mall")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.chosen));
        CDlgProjectRec dlg;
        dlg.SetProj(nullptr);
        dlg.ApplyChosenFolder(c.chosen);
        EXPECT_EQ(dlg.GetProj().Desc, QLatin1String(c.desc));
        EXPECT_EQ(dlg.GetProj().Folder, c.folder);
    }
    // Drops the loaded preferences so that later tests do not see this base folder.
    FreeAppPrefs();
}
