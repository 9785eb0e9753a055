// A plan-room drawing posted again, in the running program: the project's plan room (a local
// server) is read again from the Drawing menu, the re-posted drawing opened from the drawing list
// asks which post to open; the comparison keeps both posts, fetches the new one into the project
// and lays it over the earlier one for alignment.
#include "data/DBaseCtr.h"
#include "drawing/display/DwgCmpOvl.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "online/dnlddlg/DlgDocObs.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/bar/GuiCPnlDwgLst.h"
#include "platform/testing/LocalHttpServer.h"
#include "platform/testing/TestEnv.h"
#include "search/cmp/DlgDwgCmpAlign.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Goes through local time, so a post date and the dated name expected from it agree in whatever
// time zone the test runs: Local(2026, 3, 4, 9, 5) has to come back as "-2026-03-04 0905".
std::int64_t Local(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime).toSecsSinceEpoch();
}

// A sheet of rooms; the new post has one room more.
QByteArray Sheet(const QString& path, bool revised)
{
    // One bit a pixel. Qt gives a mono image a black and white colour table, so filling with 1
    // makes the paper white.
    QImage page(1700, 1100, QImage::Format_Mono);
    page.fill(1);
    QPainter dc(&page);
    dc.setPen(QPen(Qt::black, 6));
    dc.drawRect(80, 80, 1540, 940);
    // Rooms start at x = 200, 530, 860 and, in the new post, 1190. The fourth ends at 1470, inside
    // the outer wall at 1620, so the two sheets differ by that room alone.
    for (int n = 0; n < (revised ? 4 : 3); ++n)
        dc.drawRect(200 + n * 330, 300, 280, 420);
    // The painter has to let go of the image before it is saved.
    dc.end();
    // 7874 dots a metre is 200 dpi, which makes the sheet 8.5 by 5.5 inches.
    page.setDotsPerMeterX(7874);
    page.setDotsPerMeterY(7874);
    EXPECT_TRUE(page.save(path, "TIFF"));
    // The bytes of the written file are returned, not the image, so that a download can be
    // compared with them byte for byte.
    return vrnotest::ReadFile(path);
}

// SetUp writes the state left by an earlier visit straight into the stores and sets up the server.
// Each test then calls Start and Refresh in that order, arms AnswerDialog and only then
// double-clicks the row that brings the dialog up.
class ProgramDocObsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        GetAppPrefs()->WriteInt(RPref::Look_RibbonBar, 0);
        GetAppPrefs()->WriteInt(QString(RPref::DwgCmp_HelpSkip), 1);
        // The first bar shows the drawing list.
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("1;2;7;5"));
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Dock Yard"));
        AddDrawing(m_proj, QStringLiteral("Ground Floor"));
        // The three-room sheet must be on disk before the drawing is added from it. Its bytes are
        // not needed later, so the result is dropped.
        m_file = ProjectFolder(m_proj) + QStringLiteral("/A301.tif");
        Sheet(m_file, false);
        m_level3 = AddDrawingFile(m_proj, QStringLiteral("Level 3"), m_file);
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
        // An earlier visit of the plan room: the project is its project, the drawing was
        // downloaded and has been posted again since.
        EXPECT_TRUE(InitCTreeSession());
        CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
        CSbvProj proj;
        // The stored record is loaded first and then changed, so the update writes its other
        // fields back as they were.
        ASSERT_EQ(db->GetProj(m_proj, proj), 1);
        // The same ID as the one the server gives for its project under /pl.
        proj.RemoteID = QStringLiteral("PL7");
        QString error;
        ASSERT_TRUE(db->UpdateProj(proj, nullptr, error)) << error.toStdString();
        db->SetProjPref(m_proj, QStringLiteral("PlanLinkUrl"), m_server.Url("/pl"), false);
        CSbvDwgTag tag;
        ASSERT_EQ(db->LoadDwgTag(m_level3, tag), 1);
        // Ties the record to the File element with ID "d1" that /arch serves; Refresh waits for
        // exactly this record to get its source.
        tag.RemoteURL = QStringLiteral("d1");
        tag.CurrVersRemID = QStringLiteral("d1");
        tag.DrawingNum = QStringLiteral("A301");
        // The date of the post on disk and the later date of the one waiting. They become the two
        // name endings, kEarlier and kNew.
        tag.PostDate = Local(2026, 3, 4, 9, 5);
        tag.NewPostDate = Local(2026, 5, 6, 14, 30);
        ASSERT_TRUE(db->UpdateDwgTag(tag, nullptr, error)) << error.toStdString();
        // The store is released before its session ends, and both are done before Start, so the
        // program opens the data by itself.
        CSbvProjDBMgr::Release();
        EndCTreeSession();

        const QString served = vrnotest::MakeTempFolder() + QStringLiteral("/new.tif");
        // The four-room sheet is written outside the project folder. The project can get it only
        // by download, and m_newPost keeps its bytes for that check.
        m_newPost = Sheet(served, true);
        // Three answers form a chain: /pl names the folder "Arch" with its address, /arch lists
        // the file with its own, and that last address delivers the new sheet. The addresses come
        // from m_server.Url, as they must point at this running server.
        m_server.Route("/pl", {200,
                               "<PlnLnkProject><Documents><Name>Dock Yard</Name><ID>PL7</ID></Documents>"
                               "<Folder><Folder ID=\"f1\" Name=\"Arch\" URL=\"" +
                                   m_server.Url("/arch").toUtf8() + "\"/></Folder></PlnLnkProject>",
                               {}});
        m_server.Route("/arch", {200,
                                 "<PlnLnkFolder><File ID=\"d1\" Title=\"Level 3\" Filename=\"A301.tif\" Drawing=\"A301\" "
                                 "URL=\"" +
                                     m_server.Url("/files/A301.tif").toUtf8() + "\"/></PlnLnkFolder>",
                                 {}});
        m_server.Route("/files/A301.tif", {200, m_newPost, {}});
    }
    void Start()
    {
        ASSERT_NE(StartProgramShown(), nullptr);
        Frame().resize(1500, 900);
        Frame().activateWindow();
        ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Dwg(); }));
        // A condition that is never true turns the wait into a plain pause of 200 ms; the result
        // is ignored on purpose.
        WaitFor([] { return false; }, 200);
        // List() dereferences this panel set without a check, so the test has to stop here if
        // there is none.
        ASSERT_NE(GetBarCPnlSet(0), nullptr);
    }
    // Drawing > Refresh from Planroom: the plan room's drawings become the records' downloads.
    void Refresh()
    {
        IdleUpdate();
        ClickMenuItem(Frame().menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Refresh from Planroom"));
        // The menu command is finished for the test once the record has a source. The record is
        // looked up again at each poll, and a missing one just means waiting on.
        ASSERT_TRUE(WaitFor([&] {
            const CSbvDwgTag* record = Mgr().FindDwgById(m_level3);
            return record && record->GetSource();
        })) << m_boxes->Texts().join("|").toStdString();
        // Messages from the refresh are dropped, so a later look at the boxes sees only what
        // opening the drawing caused.
        m_boxes->Clear();
    }
    static CRGuiCPnlDwgLst& List() { return *GetBarCPnlSet(0)->GetPanelAs<CRGuiCPnlDwgLst>(RCPnlKind::DwgLst); }
    static int RowOf(const QString& text)
    {
        // Compares the whole text, so "Level 3" does not find "Level 3-2026-05-06 1430". The
        // result is -1 when no row matches.
        for (int i = 0; i < List().GetList()->GetCount(); ++i) {
            if (List().GetRow(i)->m_strText == text)
                return i;
        }
        return -1;
    }
    static QStringList Rows()
    {
        QStringList texts;
        for (int i = 0; i < List().GetList()->GetCount(); ++i)
            texts << List().GetRow(i)->m_strText;
        return texts;
    }
    static void DoubleClickRow(const QString& text)
    {
        const int row = RowOf(text);
        // A failure here leaves only this helper. The calling test goes on and then fails in its
        // own wait for the dialog.
        ASSERT_GE(row, 0) << Rows().join('|').toStdString();
        const RECT r = List().GetRow(row)->GetRect();
        // The rows are not widgets: the click goes to the list's root at a point 10 pixels from
        // the row's right edge, halfway down.
        QTest::mouseDClick(List().GetRoot(), Qt::LeftButton, {}, QPoint(r.right - 10, (r.top + r.bottom) / 2));
    }
    // The dialog that opens gets the radio button clicked (and then OK, or Cancel).
    void AnswerDialog(int radio, bool ok, const QString& shot = {})
    {
        // Only arms the handler; it runs when the dialog appears, after this method has returned.
        // The arguments are therefore captured by value, as references to them would dangle.
        WhenOver<CDlgDocObs>([this, radio, ok, shot](CDlgDocObs* dlg) {
            // Set before the checks below, so a test can tell "never asked" from "asked, but
            // something in the dialog was wrong".
            m_asked = true;
            auto* button = dlg->findChild<QRadioButton*>(QString::number(radio));
            ASSERT_NE(button, nullptr);
            QPushButton* okButton = dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            // Nothing is chosen beforehand: OK stays disabled until a radio button is clicked.
            EXPECT_FALSE(okButton->isEnabled());
            // Aimed at the left end, on the button's circle. A click in the middle can miss when
            // the button is wider than its text.
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
            EXPECT_TRUE(okButton->isEnabled());
            if (!shot.isEmpty()) {
                WaitFor([] { return false; }, 100);
                EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), shot));
            }
            ClickDlgButton(dlg, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        });
    }

    vrnotest::LocalHttpServer m_server;
    QString m_proj, m_level3, m_file;
    QByteArray m_newPost;
    bool m_asked = false;
};

const QString kEarlier = QStringLiteral("-2026-03-04 0905");
const QString kNew = QStringLiteral("-2026-05-06 1430");

}  // namespace

// Choice 1464 is the one that leads to the comparison. The checks go from the files on disk to the
// project's records, the store, the overlay and the list rows.
TEST_F(ProgramDocObsTest, ComparingKeepsBothPostsAndLaysTheNewOneOverTheEarlier)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Refresh());
    AnswerDialog(1464, true, QStringLiteral("program-docobs-dialog"));
    DoubleClickRow(QStringLiteral("Level 3"));
    // m_asked is already true while the dialog is still open, so the wait also needs the alignment
    // dialog to be visible. Ten seconds leave room for the download.
    ASSERT_TRUE(WaitFor([&] { return m_asked && CDlgDwgCmpAlign::Current() && CDlgDwgCmpAlign::Current()->isVisible(); },
                        10000))
        << m_asked << " " << m_boxes->Texts().join("|").toStdString();
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << m_boxes->Texts().join("|").toStdString();
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(SaveScreenshot(CDlgDwgCmpAlign::Current()->grab().toImage(), QStringLiteral("program-docobs-align")));

    // The earlier post is open under its dated name, its file renamed so.
    const QString keptFile = ProjectFolder(m_proj) + QStringLiteral("/A301") + kEarlier + QStringLiteral(".tif");
    ASSERT_NE(Dwg(), nullptr);
    EXPECT_EQ(Dwg()->GetID(), m_level3);
    EXPECT_EQ(Dwg()->GetVals().File, keptFile);
    EXPECT_TRUE(QFileInfo::exists(keptFile));
    EXPECT_FALSE(QFileInfo::exists(m_file));
    // The new post is a drawing of the project, fetched into its folder.
    const CSbvDwgTag* newPost = nullptr;
    // Searched by description, "Level 3-2026-05-06 1430", because the new record's ID is not known
    // beforehand. The pointer is borrowed from the record.
    for (const auto& record : Mgr().GetDwgs())
        if (record->Desc == "Level 3" + kNew)
            newPost = record.get();
    ASSERT_NE(newPost, nullptr) << Rows().join('|').toStdString();
    EXPECT_NE(newPost->DocID, m_level3);
    EXPECT_TRUE(newPost->DocFile.startsWith(ProjectFolder(m_proj))) << newPost->DocFile.toStdString();
    EXPECT_EQ(vrnotest::ReadFile(newPost->DocFile), m_newPost);
    // Read from the store, to show that the new record was saved and not just held in memory.
    const std::unique_ptr<CSbvDwgTag> stored = CSbvProjDBMgr::Get()->FetchDwgTag(newPost->DocID);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->DocFile, newPost->DocFile);
    EXPECT_EQ(stored->RemoteURL, "d1");
    // The date that was waiting as NewPostDate has become this record's PostDate, and 0 says that
    // no newer post is waiting.
    EXPECT_EQ(stored->PostDate, Local(2026, 5, 6, 14, 30));
    EXPECT_EQ(stored->NewPostDate, 0);
    // The comparison lays the new post over the earlier one.
    auto* overlay = dynamic_cast<CRDwgCmpOvl*>(Dwg()->GetOverlay());
    ASSERT_NE(overlay, nullptr);
    IdleUpdate();
    const QStringList rows = Rows();
    EXPECT_TRUE(rows.contains("Level 3" + kEarlier)) << rows.join('|').toStdString();
    EXPECT_TRUE(rows.contains("Level 3" + kNew)) << rows.join('|').toStdString();
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("program-docobs-compare")));
}

TEST_F(ProgramDocObsTest, CancelOpensNothingAndTheNewPostCanBeOpened)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Refresh());
    const QString before = OpenId();
    AnswerDialog(1460, false);
    DoubleClickRow(QStringLiteral("Level 3"));
    // The handler sets m_asked before it clicks Cancel, so the dialog must also be gone before the
    // outcome is checked.
    ASSERT_TRUE(WaitFor([&] { return m_asked && !QApplication::activeModalWidget(); }));
    WaitFor([] { return false; }, 200);
    // Checked after a pause, so that a drawing opened late would still be noticed. The file and
    // the description must be untouched too.
    EXPECT_EQ(OpenId(), before);
    EXPECT_TRUE(QFileInfo::exists(m_file));
    EXPECT_EQ(Mgr().FindDwgById(m_level3)->Desc, "Level 3");

    // Asked again, the new post: it is fetched and shown.
    m_asked = false;
    // The handler is armed anew for the second dialog. With m_asked still true from the first, the
    // wait below could not tell whether the question came again.
    AnswerDialog(1460, true);
    DoubleClickRow(QStringLiteral("Level 3"));
    ASSERT_TRUE(WaitFor([&] { return m_asked && Dwg() && Dwg()->GetVals().Desc == "Level 3" + kNew; }, 10000))
        << m_boxes->Texts().join("|").toStdString();
    EXPECT_EQ(vrnotest::ReadFile(Dwg()->GetVals().File), m_newPost);
    // The new post is a record of its own, and choice 1460 shows it without starting an alignment.
    EXPECT_NE(Dwg()->GetID(), m_level3);
    EXPECT_EQ(CDlgDwgCmpAlign::Current(), nullptr);
    WaitFor([] { return false; }, 300);
    EXPECT_TRUE(SaveScreenshot(Frame().grab().toImage(), QStringLiteral("program-docobs-newpost")));
}
