// Files handed to the running program: a project transfer file is imported into a new
// project, which then opens; the file stays where it was. A protected package asks for its
// password in the program's own prompt.
#include "stores/SbvProjDBMgr.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/DlgPswd.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/DlgDocNotFnd.h"
#include "projects/dialogs/DlgProject.h"
#include "platform/zip/Zip.h"
#include "model/projects/SbvProj.h"
#include "stores/xfer/SbvProjXfer.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/tests/ShellEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

namespace {

class LinkFileTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Numbered by the database's counter, as the program numbers the imported project.
        m_proj = AddProject(QString(), QStringLiteral("Mall"));
        m_a = AddDrawing(m_proj, QStringLiteral("A Ground Floor"));
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
    }
    // The program started on the project, which is then written as a transfer file in a
    // folder of its own.
    void StartAndExport(QString& tpx)
    {
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Doc().GetDwg(); }));
        const QString folder = m_dataFolder + QStringLiteral("/handed");
        QDir().mkpath(folder);
        tpx = folder + QStringLiteral("/Mall.tpx");
        QString error;
        ASSERT_EQ(CreateExportFile(m_proj, nullptr, tpx, nullptr, error), 1) << qPrintable(error);
    }

    // The import shows the project dialog over the record it read, with a new folder of its
    // own beside the original's; the user keeps it as it is. The drawing's file stays in the
    // original's folder, so opening the drawing asks for it: the user closes that question.
    void KeepImportedProjectWhenAsked(bool fileAsked)
    {
        vrnotest::WhenModalShows([this, fileAsked](QWidget* w) {
            auto* dialog = dynamic_cast<CDlgProject*>(w);
            ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
            m_editedDesc = dialog->GetProj().Desc;
            EXPECT_NE(QDir::fromNativeSeparators(dialog->GetProj().Folder), ProjectFolder(m_proj));
            if (fileAsked) {
                vrnotest::WhenModalShows([](QWidget* missing) {
                    auto* notFound = dynamic_cast<CDlgDocNotFnd*>(missing);
                    ASSERT_NE(notFound, nullptr) << missing->metaObject()->className();
                    notFound->reject();
                });
            }
            dialog->accept();
        });
    }

    QString m_proj, m_a;
    QString m_editedDesc;
};

TEST_F(LinkFileTest, ATransferFileBecomesAnotherVersionOfItsProjectAndOpens)
{
    QString tpx;
    ASSERT_NO_FATAL_FAILURE(StartAndExport(tpx));

    // The project exists already: the import asks for another version.
    m_boxes->QueueAnswer(IDYES);
    KeepImportedProjectWhenAsked(true);
    m_app->GetFrame()->SetOpenPath(tpx);
    m_app->GetFrame()->OnCommand(RCmd::OpenLinkFile);
    ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Mgr().GetCurProjId() != m_proj; }))
        << qPrintable(m_boxes->Texts().join('|'));
    EXPECT_TRUE(Mgr().GetCurProjDesc().startsWith(QStringLiteral("Mall - "))) << qPrintable(Mgr().GetCurProjDesc());
    EXPECT_EQ(m_editedDesc, Mgr().GetCurProjDesc());
    ASSERT_EQ(Mgr().GetDwgs().size(), 1u);
    EXPECT_EQ(Mgr().GetDwgs().front()->Desc, QStringLiteral("A Ground Floor"));
    EXPECT_NE(Mgr().GetDwgs().front()->DocID, m_a);
    EXPECT_TRUE(QFile::exists(tpx));
}

TEST_F(LinkFileTest, AProtectedPackageAsksForItsPasswordInTheProgram)
{
    QString tpx;
    ASSERT_NO_FATAL_FAILURE(StartAndExport(tpx));
    const QString package = QFileInfo(tpx).absolutePath() + QStringLiteral("/Mall.tpxzip");
    QString error;
    {
        RZipWriter zip;
        ASSERT_TRUE(zip.Create(package, &error)) << qPrintable(error);
        ASSERT_TRUE(zip.AddFile(QStringLiteral("Mall.tpx"), tpx, QStringLiteral("harbour"), &error)) << qPrintable(error);
        ASSERT_TRUE(zip.Close(&error)) << qPrintable(error);
    }
    int asked = 0;
    vrnotest::WhenModalShows([this, &asked](QWidget* w) {
        auto* dialog = dynamic_cast<CDlgPswd*>(w);
        ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
        ++asked;
        dialog->GetEdit()->setText(QStringLiteral("harbour"));
        KeepImportedProjectWhenAsked(false);
        dialog->accept();
    });
    m_boxes->QueueAnswer(IDYES);
    m_app->GetFrame()->SetOpenPath(package);
    m_app->GetFrame()->OnCommand(RCmd::OpenLinkFile);
    ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Mgr().GetCurProjId() != m_proj; }))
        << qPrintable(m_boxes->Texts().join('|'));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m_editedDesc, Mgr().GetCurProjDesc());
    // The package holds the stream alone: its drawing has no file to unpack and is left out,
    // which the import says.
    EXPECT_TRUE(Mgr().GetDwgs().empty());
    EXPECT_FALSE(m_boxes->Texts().filter(QStringLiteral("Drawing \"A Ground Floor\" skipped")).isEmpty())
        << qPrintable(m_boxes->Texts().join('|'));
    EXPECT_TRUE(QFile::exists(package));
}

TEST_F(LinkFileTest, OtherFilesAreLeftAlone)
{
    ASSERT_TRUE(StartProgram());
    ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Doc().GetDwg(); }));
    // A file of the user's own, not a copy made for the hand-over.
    const QString other = vrnotest::TestRoot() + QStringLiteral("/home/Documents/notes.osx");
    ASSERT_TRUE(vrnotest::WriteFile(other, QByteArray()));
    m_app->GetFrame()->SetOpenPath(other);
    m_app->GetFrame()->OnCommand(RCmd::OpenLinkFile);
    EXPECT_EQ(Mgr().GetCurProjId(), m_proj);
    EXPECT_TRUE(QFile::exists(other));
    CSbvProjPtrArray projs;
    CSbvProjDBMgr::Get()->ListProjs(projs, true);
    EXPECT_EQ(projs.size(), 1u);
}

}  // namespace
