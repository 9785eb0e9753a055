// The project dialog's record: the folder and description a chosen path gives a new project.
#include "projects/records/DlgProjectRec.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(DlgProjectRec, AChosenPathGivesTheDescriptionAndTheFolderInTheBaseFolder)
{
    FreeAppPrefs();
    QFile::remove(RReg::HiveFile(RRegRoot::CurrentUser));
    const QString data = vrnotest::MakeTempFolder(QStringLiteral("data"));
    const QString projects = vrnotest::MakeTempFolder(QStringLiteral("projects"));
    QDir().mkpath(projects + QStringLiteral("/Clients/Acme"));
    const RRegKey install = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey));
    ASSERT_EQ(RReg::CreateKey(install), ERROR_SUCCESS);
    ASSERT_EQ(RReg::SetValue(install, RRegValue::FromText(QStringLiteral("ProjectDir"), data)), ERROR_SUCCESS);
    struct Case {
        bool newFolderSet;
        QString chosen;
        const char* desc;
        QString folder;
    };
    const Case cases[] = {
        // The base folder itself: the project gets a folder of its own name there.
        {true, projects + QStringLiteral("/Hospital.v2"), "Hospital", projects + QStringLiteral("/Hospital")},
        {true, projects + QStringLiteral("/Clinic/"), "Clinic", projects + QStringLiteral("/Clinic")},
        // Deeper inside the base folder: that folder is the project's.
        {true, projects + QStringLiteral("/Clients/Acme/Tower"), "Tower", projects + QStringLiteral("/Clients/Acme")},
        // Outside it, or beside it with a name that only begins the same.
        {true, data + QStringLiteral("/Elsewhere/School"), "School", projects + QStringLiteral("/School")},
        {true, projects + QStringLiteral("X/School"), "School", projects + QStringLiteral("/School")},
        // Case matters on this file system.
        {true, projects.toUpper() + QStringLiteral("/A/Mall"), "Mall", projects + QStringLiteral("/Mall")},
        // Without "FolderProjNew" the data folder is the base.
        {false, data + QStringLiteral("/Sub/Depot"), "Depot", data + QStringLiteral("/Sub")},
        {false, projects + QStringLiteral("/Depot"), "Depot", data + QStringLiteral("/Depot")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.chosen));
        FreeAppPrefs();
        QFile::remove(RReg::HiveFile(RRegRoot::CurrentUser));
        if (c.newFolderSet)
            GetAppPrefs()->WriteStr(RPref::FolderProjNew, projects);
        if (c.chosen.contains(QLatin1String("/Sub/")))
            QDir().mkpath(data + QStringLiteral("/Sub"));
        CDlgProjectRec dlg;
        dlg.SetProj(nullptr);
        dlg.ApplyChosenFolder(c.chosen);
        EXPECT_EQ(dlg.GetProj().Desc, QLatin1String(c.desc));
        EXPECT_EQ(dlg.GetProj().Folder, c.folder);
    }
    FreeAppPrefs();
}
