// The dialogs of drawings and projects as a user meets them in the running program: the scale
// dialog shows the page's scale, New Drawing proposes the open project and refuses a file that
// is no drawing, text fields say when a text is longer than the database keeps, and a drawing
// opened without its image, or sharing its description with another, is told apart.
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/DropPick.h"
#include "foundation/widgets/ListImgLst.h"
#include "foundation/widgets/TextLimit.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "guikit/GuiToolTip.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/bar/GuiCPnlDwgLst.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/DlgDocument.h"
#include "projects/dialogs/DlgProject.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrPickers.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/XEditPage.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgBdCdList.h"
#include "standards/dialogs/DlgBdCdProp.h"
#include "standards/dialogs/DlgLayerMnt.h"
#include "standards/dialogs/DlgLayerMntList.h"
#include "standards/dialogs/DlgScaleDwg.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

namespace {

// The tests start the main window on a project with one stored sheet, work its dialogs, drawing
// list and picker by menu, mouse and keyboard, and compare what the widgets show with what the
// project and standards databases hold afterwards. SetUp lays down what they share before the
// program starts: the bar preference, the project and a folder outside it. Whatever else the
// program must find at its start has to be added before StartOnDwg. Modal dialogs are answered by
// handlers installed ahead of the click, while a window that lets the test run on is looked up
// with ShownWindow.
class ProgramDialogsTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base runs first, since the preferences and the data folder used below belong to its
        // environment. A fatal failure in SetUp keeps the test body from running.
        ShellTest::SetUp();
        // The first bar shows the drawing list.
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("1"));
        m_proj = AddOpeningProject(QStringLiteral("Harbour"), QStringLiteral("Ground Floor"), &m_dwg);
        m_elsewhere = m_dataFolder + QStringLiteral("/Elsewhere");
        ASSERT_TRUE(QDir().mkpath(m_elsewhere));
    }
    void TearDown() override
    {
        // The services outlive a single test, and the chooser installed by the New Drawing test
        // refers to a local of that test. Resetting them keeps a later test from calling into a
        // variable that is gone.
        CDlgDocument::GetServices() = {};
        ShellTest::TearDown();
    }
    // The shown top-level window of the type, once there is one.
    template <typename T>
    static T* ShownWindow()
    {
        // Stays null when no such window shows in time, so callers check the result before they
        // use it. With several matches the last one in the list wins.
        T* found = nullptr;
        WaitFor([&found] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* t = dynamic_cast<T*>(w); t && t->isVisible())
                    found = t;
            }
            return found != nullptr;
        });
        return found;
    }
    // The tool tip is one for the whole application. The full message is compared, so a tip left
    // by a field with another limit does not pass.
    static bool SaidLimit(int limit) { return QToolTip::isVisible() && QToolTip::text() == TextLimitMessage(limit); }
    // The number of the project's drawing records.
    qsizetype StoredDwgCount() const
    {
        // Counted in the database rather than in the window's list, so a drawing that is shown but
        // was not recorded is not counted. The sheet from SetUp makes it 1 at the start.
        QStringList ids;
        CSbvProjDBMgr::Get()->ListProjDwgIdsWithFile(m_proj, ids);
        return ids.size();
    }
    static CRGuiCPnlDwgLst* DwgList()
    {
        // Bar 0 is the one SetUp configures. The result is null until the bar and its panel exist,
        // so the caller waits for it.
        CRCPnlSet* set = GetBarCPnlSet(0);
        return set ? set->GetPanelAs<CRGuiCPnlDwgLst>(RCPnlKind::DwgLst) : nullptr;
    }

    QString m_proj, m_dwg, m_elsewhere;
};

}  // namespace

// The page gets 9.995 inches for 40 feet, that is 480 inches or about 1:48.02. The uneven value
// shows whether the dialog keeps the stored distance: rounded to 10 it would make an even 1:48 and
// fail the text check. With 20 feet typed in, the scale becomes about 1:24.01.
TEST_F(ProgramDialogsTest, SetDrawingScaleShowsThePagesScaleAndChangesIt)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    CRScale scale;
    scale.Unset = 0;
    scale.DwgDist = 9.995;
    scale.DwgUom = ScaleInch;
    scale.ActDist = 40.0;
    scale.ActUom = ScaleFoot;
    // Worked out from the distances and units, so it comes after they are set and before the scale
    // goes to the page.
    scale.CalcPerPixel(Dwg()->GetDpiX(), Dwg()->GetDpiY());
    GetMainDwgWnd()->SetPageScale(scale);

    ClickMenuItem(frame->menuBar(), QStringLiteral("&Drawing"), QStringLiteral("Set Drawing Scale..."));
    // This dialog is found after the menu click has returned, so the test works it directly and
    // needs no modal handler.
    CDlgScaleDwg* dlg = ShownWindow<CDlgScaleDwg>();
    ASSERT_NE(dlg, nullptr);
    auto text = [dlg](int id) { return static_cast<QLineEdit*>(dlg->GetCtrl(id))->text(); };
    auto unit = [dlg](int id) { return static_cast<QComboBox*>(dlg->GetCtrl(id))->currentText(); };
    EXPECT_EQ(text(CDlgScale::IdcDwgDist), QStringLiteral("9.995"));
    EXPECT_EQ(unit(CDlgScale::IdcDwgUom), QStringLiteral("Inches"));
    EXPECT_EQ(text(CDlgScale::IdcActDist), QStringLiteral("40"));
    EXPECT_EQ(unit(CDlgScale::IdcActUom), QStringLiteral("Feet"));
    EXPECT_EQ(text(CDlgScale::IdcDesc), scale.GetText());
    EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("drawing-scale-of-page")));

    // The actual distance changed, the drawing distance kept.
    TypeOver(static_cast<QLineEdit*>(dlg->GetCtrl(CDlgScale::IdcActDist)), QStringLiteral("20"));
    ClickDlgButton(dlg, QDialogButtonBox::Ok);
    // The pointer is tested first, as a page can be without a scale. 20.0 is exact as a double, so
    // a plain comparison will do; 9.995 is not, and is compared with tolerance below.
    ASSERT_TRUE(WaitFor([] { return Dwg()->GetPageScale() && Dwg()->GetPageScale()->ActDist == 20.0; }));
    EXPECT_DOUBLE_EQ(Dwg()->GetPageScale()->DwgDist, 9.995);
    EXPECT_EQ(Dwg()->GetPageScale()->DwgUom, ScaleInch);
}

TEST_F(ProgramDialogsTest, NewDrawingGoesIntoTheOpenProjectAndAFileThatIsNoDrawingAddsNothing)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    QString next = m_elsewhere + QStringLiteral("/Site Survey.tif");
    WritePagesTiff(next, 1);
    // Stands in for the file chooser. It captures next by reference, so giving next another path
    // below changes what the second New Drawing picks.
    CDlgDocument::GetServices().chooseFile = [&next](const QString&, QString& chosen) {
        chosen = next;
        return true;
    };

    // A sheet outside the project's folder: the open project is proposed.
    bool shown = false;
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Drawing"), QStringLiteral("New Drawing"), [&] {
        vrnotest::WhenModalShows([&](QWidget* w) {
            auto* dlg = dynamic_cast<CDlgDocument*>(w);
            ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
            shown = true;
            EXPECT_EQ(dlg->GetProjCombo()->currentText(), QStringLiteral("Harbour"));
            // The proposed description is the file name without its extension: "Site Survey.tif"
            // gives "Site Survey".
            EXPECT_EQ(dlg->GetDescEdit()->text(), QStringLiteral("Site Survey"));
            EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("new-drawing-open-project")));
            ClickDlgButton(dlg, QDialogButtonBox::Ok);
        });
    });
    // Dwg() is tested for null before its values are read, since the wait polls while the program
    // is still switching drawings.
    ASSERT_TRUE(WaitFor([] { return Dwg() && Dwg()->GetVals().Desc == QLatin1String("Site Survey"); }))
        << qPrintable(m_boxes->Texts().join(u'|'));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(m_boxes->Texts().contains(QStringLiteral("No project specified")));
    EXPECT_EQ(Dwg()->GetProjID(), m_proj);
    // The sheet from SetUp and the new one. The refused file below must leave this number as it
    // is.
    ASSERT_EQ(StoredDwgCount(), 2);

    // A text file named as a PDF: refused while the window is open, and nothing stored.
    next = m_elsewhere + QStringLiteral("/notes.pdf");
    {
        // The inner block closes the file, and so writes its text out, before the program reads
        // it.
        QFile file(next);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("These are notes, not a drawing.\n");
    }
    // Cleared so that the comparison below sees the messages of the second attempt alone.
    m_boxes->Clear();
    bool stayed = false;
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Drawing"), QStringLiteral("New Drawing"), [&] {
        vrnotest::WhenModalShows([&](QWidget* w) {
            auto* dlg = dynamic_cast<CDlgDocument*>(w);
            ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
            ClickDlgButton(dlg, QDialogButtonBox::Ok);
            // Read between the two clicks: OK on the refused file must leave the window up, and
            // Cancel is then needed to end it.
            stayed = dlg->isVisible();
            ClickDlgButton(dlg, QDialogButtonBox::Cancel);
        });
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(m_boxes->Texts(), QStringList(QStringLiteral("\"%1\" is not a valid image file").arg(next)));
    EXPECT_EQ(StoredDwgCount(), 2);
    EXPECT_EQ(Mgr().GetDwgs().size(), 2u);
    EXPECT_EQ(Dwg()->GetVals().Desc, QStringLiteral("Site Survey"));
}

// The same round is made for each field: type more than fits, see the edit keep the allowed
// length, see the tip name that length, confirm, and read the text back from the database. The
// pairs are 300 typed to 127 kept, 70 to 60, 45 to 40 and 210 to 200. Reading back shows that the
// edit's limit and what the database keeps agree.
TEST_F(ProgramDialogsTest, TextFieldsSayWhenATextIsLongerThanTheDatabaseKeeps)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    // The project's description: a column of 127.
    bool projectSeen = false;
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Project"), QStringLiteral("Project Properties"), [&] {
        vrnotest::WhenModalShows([&](QWidget* w) {
            auto* dlg = dynamic_cast<CDlgProject*>(w);
            ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
            projectSeen = true;
            auto* desc = qobject_cast<QLineEdit*>(dlg->Control(3005));
            ASSERT_NE(desc, nullptr);
            TypeOver(desc, QString(300, u'p'));
            EXPECT_EQ(desc->text(), QString(127, u'p'));
            EXPECT_TRUE(SaidLimit(127)) << qPrintable(QToolTip::text());
            EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("project-description-limit")));
            ClickDlgButton(dlg, QDialogButtonBox::Ok);
        });
    });
    ASSERT_TRUE(projectSeen);
    CSbvProj proj;
    // Read afresh from the database, since the dialog's own text says nothing about what was
    // stored.
    ASSERT_TRUE(CSbvProjDBMgr::Get()->GetProj(m_proj, proj));
    EXPECT_EQ(proj.Desc, QString(127, u'p'));
    // Hidden so that the next check can pass only on a tip shown for the next field.
    QToolTip::hideText();

    // A layer's description: the column holds 60 (the edit used to take 80 and the database
    // kept 60 without a word).
    bool layerSeen = false;
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Standard Layers..."), [&] {
        vrnotest::WhenModalShows([&](QWidget* w) {
            auto* list = qobject_cast<CDlgLayerMntList*>(w);
            ASSERT_NE(list, nullptr) << w->metaObject()->className();
            // Installed from within the list's handler, just before Add opens the layer dialog, so
            // the outer handler takes the list and this one the dialog over it.
            vrnotest::WhenModalShows([&](QWidget* m) {
                auto* dlg = qobject_cast<CDlgLayerMnt*>(m);
                ASSERT_NE(dlg, nullptr) << m->metaObject()->className();
                layerSeen = true;
                auto* desc = static_cast<QLineEdit*>(dlg->GetCtrl(CDlgLayerMnt::IdcDesc));
                TypeOver(desc, QString(70, u'w'));
                EXPECT_EQ(desc->text(), QString(60, u'w'));
                EXPECT_TRUE(SaidLimit(60)) << qPrintable(QToolTip::text());
                ClickDlgButton(dlg, QDialogButtonBox::Ok);
            });
            QTest::mouseClick(list->GetButton(CDlgLayerMntList::IdcAdd), Qt::LeftButton);
            ClickDlgButton(list, QDialogButtonBox::Ok);
        });
    });
    ASSERT_TRUE(layerSeen);
    CRLayerArray layers;
    CSbvStdsDBMgr::Get().ListLayers(layers);
    // No layers were set up by this test, so the one added through the dialog must be the only
    // one.
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers.front()->Desc, QString(60, u'w'));
    QToolTip::hideText();

    // A new bid code: the code holds 40, its description 200 (both used to be cut without a word).
    bool codeSeen = false;
    ClickMenuItem(frame->menuBar(), QStringLiteral("&Tools"), QStringLiteral("Edit Standard Bid Codes..."), [&] {
        vrnotest::WhenModalShows([&](QWidget* w) {
            auto* list = qobject_cast<CDlgBdCdList*>(w);
            ASSERT_NE(list, nullptr) << w->metaObject()->className();
            vrnotest::WhenModalShows([&](QWidget* m) {
                auto* dlg = qobject_cast<CDlgBdCdProp*>(m);
                ASSERT_NE(dlg, nullptr) << m->metaObject()->className();
                codeSeen = true;
                auto* code = static_cast<QLineEdit*>(dlg->GetCtrl(CDlgBdCdProp::IdcCode));
                TypeOver(code, QString(45, u'7'));
                EXPECT_EQ(code->text(), QString(40, u'7'));
                EXPECT_TRUE(SaidLimit(40)) << qPrintable(QToolTip::text());
                EXPECT_TRUE(SaveScreenshot(dlg->grab().toImage(), QStringLiteral("bid-code-limit")));
                // Both fields sit in one dialog, so the code's tip is taken away before the
                // description is typed.
                QToolTip::hideText();
                auto* desc = static_cast<QLineEdit*>(dlg->GetCtrl(CDlgBdCdProp::IdcDesc));
                TypeOver(desc, QString(210, u'd'));
                EXPECT_EQ(desc->text(), QString(200, u'd'));
                EXPECT_TRUE(SaidLimit(200)) << qPrintable(QToolTip::text());
                ClickDlgButton(dlg, QDialogButtonBox::Ok);
            });
            QTest::mouseClick(list->GetButton(CDlgBdCdList::IdcAdd), Qt::LeftButton);
            ClickDlgButton(list, QDialogButtonBox::Close);
        });
    });
    ASSERT_TRUE(codeSeen);
    QString desc;
    // The code is looked up by its shortened form of 40 characters, which finds the record only if
    // it was stored under exactly that text.
    EXPECT_TRUE(CSbvStdsDBMgr::Get().GetBidCodeDesc(QString(40, u'7'), desc)) << qPrintable(m_boxes->Texts().join(u'|'));
    EXPECT_EQ(desc, QString(200, u'd'));
}

// Two drawings share the description "empty", so the file name has to tell them apart in the
// list's tips and in the picker. The one whose PDF holds plain text is then opened to see how a
// drawing without an image is shown.
TEST_F(ProgramDialogsTest, ADrawingWithoutItsImageAndTwoOfOneNameAreToldApart)
{
    // Two drawings named "empty": a text file named as a PDF and a TIFF sheet.
    const QString pdf = ProjectFolder(m_proj) + QStringLiteral("/empty.pdf");
    {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a drawing\n");
    }
    const QString tif = ProjectFolder(m_proj) + QStringLiteral("/empty.tif");
    WritePagesTiff(tif, 1);
    // Both records are added before the start, so the list is expected to come up with three rows:
    // these two and the sheet from SetUp.
    AddDrawingFile(m_proj, QStringLiteral("empty"), pdf);
    AddDrawingFile(m_proj, QStringLiteral("empty"), tif);
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitFor([] { return DwgList() && DwgList()->GetList()->GetCount() == 3; }));

    // Resting the mouse on each row names its file.
    CRGuiCPnlDwgLst* list = DwgList();
    CRGuiRoot* root = list->GetRoot();
    QStringList tips;
    int pdfRow = -1;
    for (int i = 0; i < list->GetList()->GetCount(); ++i) {
        // The row's rectangle is in the coordinates of the root widget, which takes the mouse
        // events for its rows, so the same point serves for the move and for the tip.
        const RECT r = list->GetRow(i)->GetRect();
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        QTest::mouseMove(root, at);
        // The tip event is sent directly, which spares the wait for the hover delay.
        QHelpEvent rest(QEvent::ToolTip, at, root->mapToGlobal(at));
        QApplication::sendEvent(root, &rest);
        ASSERT_TRUE(root->GetToolTip()->IsShown()) << i;
        tips << root->GetToolTip()->GetText();
        // The order of the two "empty" rows is not assumed. The row of the PDF is noted by its tip
        // for the double click further down, and -1 means it was not found.
        if (tips.back() == QLatin1String("empty (empty.pdf)"))
            pdfRow = i;
    }
    // Sorted to make the comparison independent of row order. Capitals sort before small letters,
    // so "Ground Floor" comes first.
    tips.sort();
    EXPECT_EQ(tips, QStringList({QStringLiteral("Ground Floor (Ground Floor.tif)"), QStringLiteral("empty (empty.pdf)"),
                                 QStringLiteral("empty (empty.tif)")}));
    ASSERT_GE(pdfRow, 0);

    // The project bar's drawing picker names the files of the two as well.
    QAction* dropDwgs = frame->CommandAction(33355, QString());
    QWidget* dropButton = nullptr;
    // The action may sit in a toolbar that is hidden, and widgetForAction gives null for a bar
    // without it, so the visible button is looked for.
    for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
        if (QWidget* b = bar->widgetForAction(dropDwgs); b && b->isVisible())
            dropButton = b;
    }
    ASSERT_NE(dropButton, nullptr);
    ASSERT_TRUE(WaitFor([dropButton] { return dropButton->isEnabled(); }));
    QTest::mouseClick(dropButton, Qt::LeftButton);
    CSbvCmdMgrPickers& pickers = Mgr().GetPickers();
    ASSERT_TRUE(WaitFor([&] { return pickers.GetListCont().isVisible(); }));
    QStringList picked;
    for (int i = 0; i < pickers.GetListCont().GetList()->count(); ++i)
        picked << pickers.GetListCont().GetList()->item(i)->text();
    picked.sort();
    // The picker adds the file name just where descriptions clash: "Ground Floor" stands alone
    // here, though its tip in the list names the file.
    EXPECT_EQ(picked, QStringList({QStringLiteral("Ground Floor"), QStringLiteral("empty (empty.pdf)"),
                                   QStringLiteral("empty (empty.tif)")}));
    EXPECT_TRUE(SaveScreenshot(pickers.GetListCont().grab().toImage(), QStringLiteral("drawing-picker-same-names")));
    // The picker is closed and its events are handled before the list below is clicked again, so
    // that the double click reaches the list and not an open popup.
    pickers.GetListCont().Cancel();
    QApplication::processEvents();

    // The PDF that is no drawing opened without its image: the page box says so.
    const RECT r = list->GetRow(pdfRow)->GetRect();
    QTest::mouseDClick(root, Qt::LeftButton, {}, QPoint(r.right - 10, (r.top + r.bottom) / 2));
    // Compared by file, since the description "empty" would fit either of the two drawings.
    ASSERT_TRUE(WaitFor([&] { return Dwg() && Dwg()->GetVals().File == pdf; })) << qPrintable(m_boxes->Texts().join(u'|'));
    EXPECT_TRUE(m_boxes->Texts().contains(QStringLiteral("Do you want to open the drawing without the image?")));
    CXEditPage* page = Mgr().GetPageEdit();
    ASSERT_NE(page, nullptr);
    // Waited for separately, because the page box may be updated after the drawing has become the
    // current one.
    EXPECT_TRUE(WaitFor([page] { return page->text() == QLatin1String("No image"); })) << qPrintable(page->text());
    EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("drawing-without-image")));
}
