// Project > Move Project Folder... in the running program: the new folder picked in the folder
// browser, the scan's counts (to move, already there, outside, errors), the move that never
// replaces a file already at the target, the errors listed by "View Errors...", the project
// reopened from its new folder; and a move whose project row is refused rolls every file and
// row back.
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/DlgProjMove.h"
#include "projects/dialogs/DlgRFolder.h"
#include "model/projects/SbvProj.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class ProgramProjMoveTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_mall = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_old = ProjectFolder(m_mall);
        m_new = m_dataFolder + QStringLiteral("/Mall moved");
        const QString outside = m_dataFolder + QStringLiteral("/outside");
        for (const QString& folder : {m_old + QStringLiteral("/Arch"), m_new, outside})
            QDir().mkpath(folder);
        WritePagesTiff(m_old + QStringLiteral("/Arch/A Arch.tif"), 1);
        WritePagesTiff(m_new + QStringLiteral("/B Moved.tif"), 1);
        WritePagesTiff(outside + QStringLiteral("/C Outside.tif"), 1);
        WritePagesTiff(m_old + QStringLiteral("/E Clash.tif"), 1);
        WritePagesTiff(m_new + QStringLiteral("/E Clash.tif"), 2);
        m_clashBytes = Bytes(m_new + QStringLiteral("/E Clash.tif"));
        m_ids["A"] = AddDrawingFile(m_mall, QStringLiteral("A Arch"), m_old + QStringLiteral("/Arch/A Arch.tif"));
        // Moved by hand earlier: the row still names the old place.
        m_ids["B"] = AddDrawingFile(m_mall, QStringLiteral("B Moved"), m_old + QStringLiteral("/B Moved.tif"));
        m_ids["C"] = AddDrawingFile(m_mall, QStringLiteral("C Outside"), outside + QStringLiteral("/C Outside.tif"));
        m_ids["D"] = AddDrawingFile(m_mall, QStringLiteral("D Lost"), m_old + QStringLiteral("/D Lost.tif"));
        m_ids["E"] = AddDrawingFile(m_mall, QStringLiteral("E Clash"), m_old + QStringLiteral("/E Clash.tif"));
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_mall);
        ASSERT_NE(StartProgramShown(), nullptr);
        ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Dwg() && Dwg()->GetID() == m_ids["A"]; }));
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QString StoredFile(const QString& docId)
    {
        CSbvDwgTag tag;
        return CSbvProjDBMgr::Get()->LoadDwgTag(docId, tag) ? tag.DocFile : QString();
    }
    QString StoredFolder() const
    {
        CSbvProj proj;
        return CSbvProjDBMgr::Get()->GetProj(m_mall, proj) ? proj.Folder : QString();
    }
    // Once a modal window of the type is the active one.
    template <class T>
    static void WhenModalIs(std::function<void(T&)> act)
    {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            if (auto* shown = dynamic_cast<T*>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                act(*shown);
            }
        });
        timer->start(10);
    }
    // Project > Move Project Folder..., the new folder given by the system's folder browser
    // (the setting "UseDirPick"), the move dialog handed to act once its scan is done.
    void Move(const std::function<void(CDlgProjMove&)>& act)
    {
        bool shown = false;
        GetAppPrefs()->WriteStr(RPref::UseDirPick, QStringLiteral("1"));
        FolderBrowseService() = [this](const QString& title, const QString& start, const QString& root,
                                       const QString&, QString& chosen) {
            m_browsed << title << start << root;
            chosen = m_new;
            return true;
        };
        ClickMenuItem(Frame().menuBar(), QStringLiteral("&Project"), QStringLiteral("Move Project Folder..."), [&] {
            // Once the scan is done: it pumps the events itself, and an answer run from inside
            // it would hold it up.
            auto* timer = new QTimer;
            QObject::connect(timer, &QTimer::timeout, [timer, act, &shown] {
                auto* dialog = dynamic_cast<CDlgProjMove*>(QApplication::activeModalWidget());
                if (!dialog || dialog->GetState() != CDlgProjMove::Scanned)
                    return;
                timer->stop();
                timer->deleteLater();
                shown = true;
                act(*dialog);
            });
            timer->start(10);
        });
        ASSERT_TRUE(WaitFor([&] { return shown; }));
        EXPECT_EQ(m_browsed, (QStringList{QStringLiteral("Select new folder for \"Mall\""), m_old, QString()}));
    }
    void TearDown() override
    {
        FolderBrowseService() = nullptr;
        ShellTest::TearDown();
    }
    static std::vector<int> Counts(const CDlgProjMove& dialog)
    {
        return {dialog.GetCount(0), dialog.GetCount(1), dialog.GetCount(2), dialog.GetCount(3)};
    }

    QString m_mall, m_old, m_new;
    QStringList m_browsed;
    QByteArray m_clashBytes;
    QHash<QString, QString> m_ids;
};

}  // namespace

TEST_F(ProgramProjMoveTest, TheMoveCountsMovesWithoutReplacingListsItsErrorsAndReopensTheProject)
{
    std::vector<int> scanned, moved;
    QString report, status;
    Move([&](CDlgProjMove& dialog) {
        scanned = Counts(dialog);
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QString::number(CDlgProjMove::IdcErrors))->text(), QLatin1String("1"));
        EXPECT_TRUE(dialog.GetViewErrorsButton()->isEnabled());
        EXPECT_TRUE(SaveScreenshot(dialog.grab().toImage(), QStringLiteral("move-scanned")));
        QTest::mouseClick(dialog.GetMoveButton(), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return dialog.GetState() == CDlgProjMove::Finished; }));
        moved = Counts(dialog);
        status = dialog.GetStatus()->text();
        WhenModalIs<QDialog>([&](QDialog& errors) {
            if (auto* text = errors.findChild<QPlainTextEdit*>())
                report = text->toPlainText();
            EXPECT_TRUE(SaveScreenshot(errors.grab().toImage(), QStringLiteral("move-errors")));
            errors.reject();
        });
        QTest::mouseClick(dialog.GetViewErrorsButton(), Qt::LeftButton);
        EXPECT_TRUE(SaveScreenshot(dialog.grab().toImage(), QStringLiteral("move-finished")));
        EXPECT_EQ(dialog.GetCancelButton()->text(), QLatin1String("Close"));
        QTest::mouseClick(dialog.GetCancelButton(), Qt::LeftButton);
    });
    // To move: A and E; already there: B; outside: C; error: D.
    EXPECT_EQ(scanned, (std::vector<int>{2, 1, 1, 1}));
    // E's target was taken: its file stays, and the one there is not replaced.
    EXPECT_EQ(moved, (std::vector<int>{0, 2, 1, 2}));
    EXPECT_EQ(status, QLatin1String("Moving Project Files Complete"));
    EXPECT_TRUE(report.contains(QStringLiteral("Drawing: D Lost\nFile:    %1/D Lost.tif\nError:   File not found\n")
                                    .arg(m_old)))
        << qPrintable(report);
    EXPECT_TRUE(report.contains(QStringLiteral("Drawing: E Clash\nFile:    %1/E Clash.tif\nError:   File exists").arg(m_old)))
        << qPrintable(report);

    EXPECT_EQ(StoredFolder(), m_new);
    EXPECT_EQ(StoredFile(m_ids["A"]), m_new + QStringLiteral("/Arch/A Arch.tif"));
    EXPECT_TRUE(QFileInfo::exists(m_new + QStringLiteral("/Arch/A Arch.tif")));
    EXPECT_FALSE(QFileInfo::exists(m_old + QStringLiteral("/Arch/A Arch.tif")));
    EXPECT_EQ(StoredFile(m_ids["B"]), m_new + QStringLiteral("/B Moved.tif"));
    EXPECT_EQ(StoredFile(m_ids["C"]), m_dataFolder + QStringLiteral("/outside/C Outside.tif"));
    EXPECT_EQ(StoredFile(m_ids["E"]), m_old + QStringLiteral("/E Clash.tif"));
    EXPECT_TRUE(QFileInfo::exists(m_old + QStringLiteral("/E Clash.tif")));
    EXPECT_EQ(Bytes(m_new + QStringLiteral("/E Clash.tif")), m_clashBytes);
    // The project is open again on the drawing that was open, from its new place.
    ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Dwg() && Dwg()->GetID() == m_ids["A"]; }));
    EXPECT_EQ(Dwg()->GetVals().File, m_new + QStringLiteral("/Arch/A Arch.tif"));
    EXPECT_EQ(Mgr().GetCurProj().Folder, m_new);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join('|'));
}

TEST_F(ProgramProjMoveTest, AMoveWhoseProjectRowIsRefusedBringsEveryFileAndRowBack)
{
    Move([&](CDlgProjMove& dialog) {
        // Another session changes the project between the scan and the move.
        CSbvProj proj;
        ASSERT_TRUE(CSbvProjDBMgr::Get()->GetProj(m_mall, proj));
        proj.Customer = QStringLiteral("Changed elsewhere");
        QString error;
        ASSERT_TRUE(CSbvProjDBMgr::Get()->UpdateProj(proj, nullptr, error)) << qPrintable(error);
        QTest::mouseClick(dialog.GetMoveButton(), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return dialog.GetState() == CDlgProjMove::Finished; }));
        EXPECT_TRUE(SaveScreenshot(dialog.grab().toImage(), QStringLiteral("move-undone")));
        QTest::mouseClick(dialog.GetCancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("Unable to update project: Project has been changed by another user")});
    EXPECT_EQ(StoredFolder(), m_old);
    EXPECT_EQ(StoredFile(m_ids["A"]), m_old + QStringLiteral("/Arch/A Arch.tif"));
    EXPECT_TRUE(QFileInfo::exists(m_old + QStringLiteral("/Arch/A Arch.tif")));
    EXPECT_FALSE(QFileInfo::exists(m_new + QStringLiteral("/Arch/A Arch.tif")));
    EXPECT_EQ(StoredFile(m_ids["B"]), m_old + QStringLiteral("/B Moved.tif"));
    EXPECT_EQ(Bytes(m_new + QStringLiteral("/E Clash.tif")), m_clashBytes);
    ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Dwg() && Dwg()->GetID() == m_ids["A"]; }));
}
