// Fixture of the shell's tests.
#include "shell/tests/ShellEnv.h"

#include "data/DBaseCtr.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/display/DwgVwMap.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/DwgDoxEd.h"
#include "editing/editor/SbvDoxEd.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "foundation/Scale.h"
#include "foundation/TreeNode.h"
#include "guikit/GuiRoot.h"
#include "shell/CmdMgr.h"
#include "shell/CmdMgrBar.h"
#include "shell/CmdMgrRibbon.h"
#include "shell/SbvRibbonBar.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "stores/SbvProjDBMgr.h"
#include "drawing/imaging/tests/ImgFixtures.h"
#include "foundation/DoxEdCmds.h"
#include "foundation/Layer.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/DesktopOpen.h"
#include "shell/DesktopTypes.h"
#include "foundation/ServiceSlot.h"
#include "platform/registry/Registry.h"
#include "platform/testing/Screenshot.h"
#include "model/projects/SbvDwgTag.h"
#include "model/projects/SbvProj.h"
#include "shell/AppRoot.h"
#include "shell/SorbelApp.h"
#include "shell/UserId.h"
#include "standards/SbvStdsDBMgr.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <cstdio>

#include <tiffio.h>

// Gives each shell test a fresh user registry, a temporary data folder and the program's services,
// and lets it build databases, start the program and work it by mouse and key. The database
// helpers open their own session and close it before they return, so they run ahead of
// StartProgram, which keeps the running program in m_app. The input helpers then act on that
// program's frame, drawing window or ribbon, mostly through WaitFor or processEvents so that
// queued work is done before the test looks at results. TearDown ends the program first and closes
// the databases after it. The command recorder just notes which commands reach it.
BOOL RCmdRecorder::OnCmdMsg(UINT id, int code, RCmdUI* ui)
{
    // Messages with another code, such as those that ask for a control's state, are left out, so
    // the list holds the commands in the order they were given.
    if (code == CN_COMMAND)
        commands.push_back(id);
    // By MFC's convention FALSE means not handled, so recording a command does not claim it.
    return FALSE;
}

void ShellTest::SetUp()
{
    // The recorder stands before anything else runs and goes last in TearDown, so boxes raised
    // while the program starts or ends are caught too.
    m_boxes = std::make_unique<RMsgBoxRecorder>();
    // Every service as the program installs it; a test replaces the ones it watches after this.
    InstallAppServices();
    // The list of unset calls outlives a single test. The count taken here lets TearDown look at
    // just the calls this test added.
    m_unsetCallsBefore = RServiceSlots::UnsetCalls().size();
    // Preferences held from before are dropped ahead of the hive file, so that none read from the
    // old file lives on into this test.
    FreeAppPrefs();
    QFile::remove(RReg::HiveFile(RRegRoot::CurrentUser));
    m_dataFolder = vrnotest::MakeTempFolder(QStringLiteral("data"));
    const RRegKey install = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey));
    // A failed assertion here leaves SetUp at once. GoogleTest then skips the test body but still
    // runs TearDown, which therefore has to cope with a half-made set-up, for instance with no
    // m_app.
    ASSERT_EQ(RReg::CreateKey(install), ERROR_SUCCESS);
    ASSERT_EQ(RReg::SetValue(install, RRegValue::FromText(QStringLiteral("ProjectDir"), m_dataFolder)),
              ERROR_SUCCESS);
    // The installation leaves the modal pan/zoom hint off, so that zooms and scrolls of the
    // tests run on; its own tests switch it on.
    const RRegKey prefs = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kPrefsKey));
    ASSERT_EQ(RReg::CreateKey(prefs), ERROR_SUCCESS);
    ASSERT_EQ(RReg::SetValue(prefs, RRegValue::FromText(QString(RPref::HintUse_PanZoom), QStringLiteral("0"))),
              ERROR_SUCCESS);
    // No update check leaves a test: the notification service is off unless a test names its own.
    ASSERT_EQ(RReg::SetValue(prefs, RRegValue::FromText(QString(RPref::Web_Notify), QString())), ERROR_SUCCESS);
    // Nor are the desktop's file types registered.
    SetDesktopTypesState(false);
    // Nor does the tip of the day open at the start, unless a test asks for it.
    ASSERT_EQ(RReg::SetValue(prefs, RRegValue::FromText(QString(RPref::HelpTip_AtStartup), QStringLiteral("0"))),
              ERROR_SUCCESS);
    // The start-up prompt for the user ID answers Cancel unless a test says otherwise.
    SetUserIdDlgRunner([](CDlgUserID&) { return 0; });
}

void ShellTest::RecordDesktopOpens()
{
    // The opener holds this fixture's pointer, so TearDown has to replace it before the fixture
    // goes. It answers true, so the caller takes the address as opened while the test finds it in
    // m_opened.
    SetDesktopOpener([this](const QUrl& url) {
        m_opened << url.toString();
        return true;
    });
}

void ShellTest::TearDown()
{
    // The program goes while its databases, session and services are still there for ExitInstance
    // to use. A derived fixture with a frame of its own drops that frame before it calls this
    // TearDown.
    EndProgram();
    SetDesktopOpener({});
    // A frame made without a program may have opened the databases of this case's folder: the
    // next case opens its own.
    CSbvProjDBMgr::Release();
    CSbvStdsDBMgr::Get().Close();
    // The session ends after both databases that were opened within it are closed.
    EndCTreeSession();
    // A required service called while it was not installed fails the test that called it.
    const QStringList unsetCalls = RServiceSlots::UnsetCalls().mid(m_unsetCallsBefore);
    // With 2 calls noted in SetUp and 3 in the list now, mid(2) leaves the one this test made, and
    // its name goes into the failure message.
    EXPECT_TRUE(unsetCalls.isEmpty()) << unsetCalls.join(QLatin1Char(' ')).toStdString();
    SetUserIdDlgRunner({});
    FreeAppPrefs();
    for (const QString& text : m_boxes->Texts())
        std::printf("message: %s\n", qPrintable(text));
    m_boxes.reset();
}

void ShellTest::MakeDatabases()
{
    // The data folder is new and empty, so opening each database once is what brings it into
    // being. All is closed again at the end, which lets the next helper or the program begin its
    // own session.
    ASSERT_TRUE(InitCTreeSession());
    EXPECT_TRUE(CSbvProjDBMgr::Get()->IsOpen());
    EXPECT_TRUE(CSbvStdsDBMgr::Get().Open());
    CSbvProjDBMgr::Release();
    CSbvStdsDBMgr::Get().Close();
    EndCTreeSession();
}

void ShellTest::AddStdLayers(const QStringList& descs)
{
    ASSERT_TRUE(InitCTreeSession());
    ASSERT_TRUE(CSbvStdsDBMgr::Get().Open());
    for (const QString& desc : descs) {
        CRLayer layer;
        layer.Desc = desc;
        QString message;
        // EXPECT rather than ASSERT: a refused layer is reported with its message, and the loop
        // still runs on to the closing calls below instead of returning with the database open.
        EXPECT_TRUE(CSbvStdsDBMgr::Get().AddLayer(layer, &message)) << qPrintable(message);
    }
    CSbvStdsDBMgr::Get().Close();
    EndCTreeSession();
}

QString ShellTest::AddProject(const QString& id, const QString& desc)
{
    // GoogleTest's ASSERT macros return without a value and so cannot stand in a function that
    // returns a QString. Failures here are reported and the function goes on.
    EXPECT_TRUE(InitCTreeSession());
    CSbvProj proj;
    proj.ProjID = id;
    proj.Desc = desc;
    // The folder takes its name from the description, so the description must be usable as a
    // folder name, and two projects described alike would share one folder.
    proj.Folder = m_dataFolder + QStringLiteral("/") + desc;
    QDir().mkpath(proj.Folder);
    QString error;
    EXPECT_TRUE(CSbvProjDBMgr::Get()->IsOpen());
    EXPECT_TRUE(CSbvStdsDBMgr::Get().Open());
    // An empty ID asks the database for a new one. This has to come before AddProj and before the
    // folder is noted, since both go by the final ID, which is also what the caller gets back.
    if (proj.ProjID.isEmpty()) {
        EXPECT_EQ(CSbvProjDBMgr::Get()->SetNewProjId(proj), 1);
    }
    EXPECT_EQ(CSbvProjDBMgr::Get()->AddProj(proj, &error), 1) << error.toStdString();
    m_projFolders.insert(proj.ProjID, proj.Folder);
    CSbvProjDBMgr::Release();
    CSbvStdsDBMgr::Get().Close();
    EndCTreeSession();
    return proj.ProjID;
}

QString ShellTest::DrawingFile(const QString& projId, const QString& desc) const
{
    return ProjectFolder(projId) + QStringLiteral("/") + desc + QStringLiteral(".tif");
}

QString ShellTest::AddDrawing(const QString& projId, const QString& desc, int width, int height, bool hidden)
{
    const QString file = DrawingFile(projId, desc);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QImage page(width, height, QImage::Format_Mono);
    // In a new Format_Mono image index 1 is white and 0 black, so this lays down blank paper for
    // the black pen.
    page.fill(1);
    // A sheet border, a row of rooms and a diagonal, so that a picture of the drawing is not
    // blank and no two sheets look alike.
    QPainter painter(&page);
    painter.setPen(QPen(Qt::black, 6));
    painter.drawRect(20, 20, width - 40, height - 40);
    // Three to five rooms, depending on the description. With 4 rooms on a sheet 1700 wide, each
    // is (1700 - 200) / 4 = 375 wide and the row runs from 100 to 1600. The width must be well
    // over 200 for the rooms to have any size.
    const int rooms = 3 + int(qHash(desc) % 3);
    const int roomW = (width - 200) / rooms;
    for (int n = 0; n < rooms; ++n)
        painter.drawRect(100 + n * roomW, 100, roomW, height / 2);
    painter.drawLine(20, 20, width - 20, height - 20);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(std::max(12, height / 20));
    painter.setFont(font);
    // The text starts below the rooms: on a sheet 1100 high they end at 100 + 550 = 650, the text
    // begins at 710, and its font is 1100 / 20 = 55 pixels high.
    painter.drawText(QRect(100, height / 2 + 160, width - 200, height / 4), Qt::AlignLeft | Qt::AlignTop, desc);
    painter.end();
    // 11811 dots per metre are 300 dots per inch (300 / 0.0254), so a sheet of 1700 by 1100 pixels
    // measures about 5.67 by 3.67 inches.
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    EXPECT_TRUE(page.save(file, "TIFF"));
    return AddDrawingFile(projId, desc, file, hidden);
}

QString ShellTest::AddPagesDrawing(const QString& projId, const QString& desc, const std::vector<QSize>& sizes)
{
    std::vector<imgtest::TiffPage> pages;
    for (const QSize& size : sizes) {
        imgtest::TiffPage page;
        page.width = size.width();
        page.height = size.height();
        page.photometric = 1;
        // Every pixel gets the same value, so the pages differ in nothing but their size.
        page.pixels = imgtest::BilevelRows(page.width, page.height, [](int, int) { return false; });
        pages.push_back(page);
    }
    const QString file = DrawingFile(projId, desc);
    EXPECT_TRUE(imgtest::WriteTiff(file, pages));
    return AddDrawingFile(projId, desc, file);
}

QString ShellTest::AddDrawingFile(const QString& projId, const QString& desc, const QString& file, bool hidden)
{
    EXPECT_TRUE(InitCTreeSession());
    CSbvDwgTag tag;
    tag.ProjID = projId;
    tag.Desc = desc;
    tag.DocFile = file;
    // The type is the last suffix in lower case with its dot: "A1.TIF" gives ".tif".
    tag.DocType = QLatin1Char('.') + QFileInfo(file).suffix().toLower();
    tag.Hidden = hidden ? 1 : 0;
    QString error;
    EXPECT_TRUE(CSbvProjDBMgr::Get()->IsOpen());
    EXPECT_EQ(CSbvProjDBMgr::Get()->AddDwgTag(tag, nullptr, &error), 1) << error.toStdString();
    CSbvProjDBMgr::Release();
    EndCTreeSession();
    return tag.DocID;
}

void ShellTest::WritePagesTiff(const QString& path, int pages)
{
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
    ASSERT_NE(tif, nullptr);
    const int w = 800;
    const int h = 600;
    // One row of 800 one-bit pixels takes (800 + 7) / 8 = 100 bytes. Zero bits are white under
    // MINISWHITE, and the same row serves for every line of every page.
    std::vector<unsigned char> row(size_t((w + 7) / 8), 0);
    for (int p = 0; p < pages; ++p) {
        // The tags are set again for each page, because TIFFWriteDirectory closes the current
        // directory and begins a new one without them. Page numbers count from 0, beside the
        // total.
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, 100.0);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, 100.0);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(tif, TIFFTAG_PAGENUMBER, p, pages);
        for (int y = 0; y < h; ++y)
            TIFFWriteScanline(tif, row.data(), uint32_t(y), 0);
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
}

bool ShellTest::StartProgram(const QStringList& args)
{
    // The object is kept even when InitInstance fails, so EndProgram still runs ExitInstance on
    // it. A test that starts the program twice calls EndProgram in between, as the assignment
    // alone would destroy the first one without ExitInstance.
    m_app = std::make_unique<CSorbelApp>();
    return m_app->InitInstance(args);
}

CSorbelDwg* ShellTest::Dwg()
{
    const CSorbelDoc* doc = GetSorbelDoc();
    // Null both without a document and with a document that has no drawing, so waiting code can
    // poll this while the program is still opening one.
    return doc ? doc->GetDwg() : nullptr;
}

CSbvDoxEd& ShellTest::Editor()
{
    auto* editor = dynamic_cast<CSbvDwgDoxEd*>(GetMainDwgWnd()->GetDoxEd());
    EXPECT_NE(editor, nullptr);
    return editor->GetEditor();
}

QString ShellTest::StoreArea(const RECT& r)
{
    CSbvDoxEd& ed = Editor();
    ed.OnCmd(RDoxEdCmd::NewArea, -1, false);
    // The corners go round from the top left: left 100, top 100, right 300, bottom 200 give
    // (100,100), (300,100), (300,200), (100,200). The Select command that follows finishes the
    // area, so the order of the three steps matters.
    ed.AddPoints({{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}});
    ed.OnCmd(RDoxEdCmd::Select, -1, false);
    return ed.GetEditTko() ? ed.GetEditTko()->GetOwnID() : QString();
}

CSbvCmdMgr& ShellTest::Mgr() { return *CSbvCmdMgr::Get(); }

// Needs a started program with an active document; the pointers are followed unchecked.
CSorbelDoc& ShellTest::Doc() const { return *m_app->GetFrame()->GetActiveDocument(); }

QString ShellTest::OpenId() const { return Doc().GetDwg() ? Doc().GetDwg()->GetID() : QString(); }

QWidget* ShellTest::View() { return GetMainDwgWnd()->viewport(); }

void ShellTest::Key(int key, Qt::KeyboardModifiers mods) { PressKey(View(), key, mods); }

CSbvDoxTko* ShellTest::DrawArea(const std::vector<QPoint>& corners)
{
    const size_t before = Dwg()->GetDoxs().size();
    Key(Qt::Key_N);
    ClickPoints(View(), corners);
    Key(Qt::Key_S);
    // A larger count is not enough: the new entry can be in the list before it has its ID. Waiting
    // for both means the caller gets an entry that is already stored; on a timeout it gets null.
    if (!WaitFor([before] {
            return Dwg()->GetDoxs().size() > before && !Dwg()->GetDoxs().back()->GetOwnID().isEmpty();
        }))
        return nullptr;
    return dynamic_cast<CSbvDoxTko*>(Dwg()->GetDoxs().back().get());
}

namespace {

// The enabled item of the open menu clicked, arm run first; the item's submenu when it has one.
QMenu* ClickOpenMenuItem(QMenu* menu, const QString& itemText, const std::function<void()>& arm)
{
    QAction* item = nullptr;
    // The loop does not stop at a match, so of several entries with the same text the last one is
    // taken.
    for (QAction* a : menu->actions())
        item = a->text() == itemText ? a : item;
    EXPECT_NE(item, nullptr) << qPrintable(itemText);
    if (!item)
        return nullptr;
    EXPECT_TRUE(item->isEnabled()) << qPrintable(itemText);
    if (!item->isEnabled())
        return nullptr;
    // The click may open a modal dialog and not return until that closes, so whatever is to answer
    // the dialog must be in place beforehand.
    if (arm)
        arm();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    return item->menu();
}

QMenu* OpenBarMenu(QMenuBar* bar, const QString& menuTitle)
{
    QAction* menuAction = nullptr;
    for (QAction* a : bar->actions())
        menuAction = a->text() == menuTitle ? a : menuAction;
    EXPECT_NE(menuAction, nullptr) << qPrintable(menuTitle);
    if (!menuAction)
        return nullptr;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menuAction).center());
    QMenu* menu = menuAction->menu();
    EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000)) << qPrintable(menuTitle);
    return menu;
}

}  // namespace

void ShellTest::ClickMenuItem(QMenuBar* bar, const QString& menuTitle, const QString& itemText,
                              const std::function<void()>& arm)
{
    if (QMenu* menu = OpenBarMenu(bar, menuTitle))
        ClickOpenMenuItem(menu, itemText, arm);
}

void ShellTest::ClickSubMenuItem(QMenuBar* bar, const QString& menuTitle, const QString& subMenuText,
                                 const std::function<void()>& arm, const QString& itemText)
{
    QMenu* menu = OpenBarMenu(bar, menuTitle);
    // The parent entry is clicked with nothing armed; arm belongs to the final item. Null comes
    // back for a missing or disabled entry and also for one without a submenu.
    QMenu* sub = menu ? ClickOpenMenuItem(menu, subMenuText, {}) : nullptr;
    if (!sub)
        return;
    ASSERT_TRUE(WaitFor([sub] { return sub->isVisible(); })) << qPrintable(subMenuText);
    ClickOpenMenuItem(sub, itemText, arm);
}

void ShellTest::ClickTko(UINT id)
{
    // Button states are brought up to date in the idle update. Without it the check below could
    // see the state from before the test's last step.
    IdleUpdate();
    QToolButton* button = TkoButton(id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isEnabled()) << id;
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

CSbvRibbonBar* ShellTest::Ribbon()
{
    auto* mgr = dynamic_cast<CSbvCmdMgrRibbon*>(CSbvCmdMgr::Get());
    // Null when the program runs with tool bars, since the command manager is then not the
    // ribbon's.
    return mgr ? mgr->GetRibbon() : nullptr;
}

void ShellTest::ClickRibbonButton(UINT id)
{
    ASSERT_NE(Ribbon(), nullptr);
    QWidget* button = Ribbon()->FindButton(id);
    ASSERT_NE(button, nullptr);
    QTabBar* tabs = Ribbon()->GetTabBar();
    // A button on another page is not visible, so the tabs are clicked from the first on until it
    // shows. If it is visible already, no tab is touched.
    for (int page = 0; page < tabs->count() && !button->isVisible(); ++page) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        // The condition is never true, so this simply runs the event loop for 30 ms to let the
        // page change.
        WaitFor([] { return false; }, 30);
    }
    ASSERT_TRUE(button->isVisible());
    Frame().OnIdleUpdate();
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton, {}, {button->width() / 3, button->height() / 3});
}

QString ShellTest::AddOpeningProject(const QString& projDesc, const QString& dwgDesc, QString* dwgId)
{
    // The start-up choices are read from the preferences, so this helper has to run before the
    // program starts. The tool bar variant is chosen here, which TkoButton relies on.
    GetAppPrefs()->WriteInt(RPref::Look_RibbonBar, 0);
    MakeDatabases();
    const QString proj = AddProject(QStringLiteral("1"), projDesc);
    const QString dwg = AddDrawing(proj, dwgDesc, 1700, 1100);
    if (dwgId)
        *dwgId = dwg;
    // The last project is what the program opens at its start, which is how StartOnDwg comes to
    // have a drawing.
    GetAppPrefs()->WriteStr(RPref::LastProjID, proj);
    return proj;
}

CMainFrame* ShellTest::StartOnDwg()
{
    CMainFrame* frame = StartProgramShown();
    if (!frame)
        return nullptr;
    frame->resize(1500, 900);
    frame->activateWindow();
    // The drawing may open only after the start has returned, while events run, hence up to 10
    // seconds of waiting. Null means that either the start failed or no drawing came.
    return WaitFor([] { return Dwg() != nullptr; }, 10000) ? frame : nullptr;
}

void ShellTest::ClickDlgButton(QWidget* dlg, QDialogButtonBox::StandardButton which)
{
    auto* box = dlg->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr) << dlg->metaObject()->className();
    ASSERT_NE(box->button(which), nullptr) << dlg->metaObject()->className();
    QTest::mouseClick(box->button(which), Qt::LeftButton);
}

void ShellTest::TypeOver(QWidget* lineEdit, const QString& text)
{
    // A number field types into its own line edit.
    QWidget* edit = qobject_cast<QAbstractSpinBox*>(lineEdit);
    if (!edit)
        edit = qobject_cast<QLineEdit*>(lineEdit);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // The old text is selected and deleted first; otherwise "9" typed into a field holding "12"
    // could end as "129". An empty text just clears the field.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

QWidget* ShellTest::OpenFocusedCell(QWidget* dlg, char key)
{
    auto* root = dlg->findChild<CRGuiRoot*>();
    if (!root || !WaitFor([root] { return root->GetFocusElem() != nullptr; }))
        return nullptr;
    dlg->activateWindow();
    root->setFocus();
    QApplication::processEvents();
    QTest::keyClick(root, key);
    // The typed key makes the grid open an editor, which takes the focus. The wait's result is not
    // needed, because the check below returns null if the focus never left the grid.
    WaitFor([root] { return QApplication::focusWidget() && QApplication::focusWidget() != root; }, 2000);
    QWidget* edit = QApplication::focusWidget();
    return edit && edit != root ? edit : nullptr;
}

QToolButton* ShellTest::TkoButton(UINT id)
{
    QToolBar* bar = CSbvCmdMgr::Get()->GetBar(CSbvCmdMgrBar::BarTko);
    // Without the bar the loop runs over an empty list and the result is null. Each action carries
    // its command ID as its data, and the button is the widget the bar made for that action.
    for (QAction* action : bar ? bar->actions() : QList<QAction*>{}) {
        if (action->data().toUInt() == id)
            return qobject_cast<QToolButton*>(bar->widgetForAction(action));
    }
    return nullptr;
}

void ShellTest::PressKey(QWidget* widget, int key, Qt::KeyboardModifiers mods)
{
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key(key), mods);
    QApplication::processEvents();
}

CMainFrame* ShellTest::StartProgramShown()
{
    if (!StartProgram())
        return nullptr;
    CMainFrame* frame = m_app->GetFrame();
    frame->showNormal();
    frame->resize(1280, 900);
    return frame;
}

void ShellTest::AddEditTrace(const CRTrace& trace)
{
    QString message;
    // The standards database is not opened here, so it must be open already, as it is while the
    // program runs. The preference then names the trace by its description.
    ASSERT_TRUE(CSbvStdsDBMgr::Get().AddStdTrace(trace, message)) << qPrintable(message);
    GetAppPrefs()->WriteStr(RPref::DwgView_EditTrace, trace.Desc);
}

CRTrace ShellTest::SolidAreaTrace(const QString& desc)
{
    CRTrace trace;
    // The defaults come first, as they would overwrite the fields set below.
    trace.SetDefaults();
    trace.Desc = desc;
    trace.DataTypes[0] = CRTrace::Area;
    trace.FillStyle = CRTrace::FillSolid;
    trace.LineStyle = CRTrace::LineSolid;
    return trace;
}

void ShellTest::EndProgram()
{
    // A test may end the program itself; the call from TearDown then finds m_app empty and does
    // nothing.
    if (!m_app)
        return;
    m_app->ExitInstance();
    m_app.reset();
}

bool ShellTest::SaveScreenshot(const QImage& shot, const QString& name) { return vrnotest::SaveScreenshot(shot, name); }

QStringList ShellTest::DwgTreePlaces()
{
    CRTreeNode tree;
    Mgr().BuildDwgTree(tree, false, nullptr, nullptr);
    QStringList places;
    const std::function<void(const CRTreeNode&, const QString&)> walk = [&](const CRTreeNode& node, const QString& at) {
        // A node without a name, such as the root, adds nothing to the path. An item "A1" in a
        // folder "Plans" becomes "Plans/A1".
        const QString path = node.name.isEmpty() ? at : at + node.name + QLatin1Char('/');
        for (const auto& item : node.items)
            places << path + item->name;
        for (const auto& child : node.children)
            walk(*child, path);
    };
    walk(tree, QString());
    // Sorted, so that a test compares which places exist and not the order in which the tree was
    // built.
    places.sort();
    return places;
}

bool ShellTest::WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that holds already returns true without
    // handling events, and it gets a last look after the final round of events.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void ShellTest::ScaleOpenDwg(double actPerInch, const QString& viewText)
{
    CSorbelDwg* dwg = Dwg();
    ASSERT_NE(dwg, nullptr);
    CRScale scale;
    scale.Unset = 0;
    scale.DwgDist = 1.0;
    // With actPerInch 48, one inch on the drawing stands for 48 units of actual distance. The view
    // text is not worked out from this; the caller passes one that matches.
    scale.ActDist = actPerInch;
    scale.CalcPerPixel(dwg->GetDpiX(), dwg->GetDpiX());
    GetMainDwgWnd()->SetPageScale(scale);
    GetSorbelDoc()->GetView().SetViewText(viewText);
}

void ShellTest::ClickPoints(QWidget* widget, const std::vector<QPoint>& points)
{
    for (const QPoint& p : points) {
        QTest::mouseMove(widget, p);
        QTest::mousePress(widget, Qt::LeftButton, {}, p);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, p);
        // Events are handled after each point, so the window has dealt with one click before the
        // next arrives.
        QApplication::processEvents();
    }
}

void ShellTest::ClickThroughWindow(QWidget* widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    ASSERT_NE(window, nullptr) << "the widget's window is shown";
    // The events go to the window, and Qt picks the widget under the point as it does for a real
    // mouse, whereas ClickPoints sends them straight to the widget. Hence the mapping: (5,5) in a
    // widget placed at (10,40) is (15,45) in the window.
    const QPoint p = widget->mapTo(top, at);
    QTest::mouseMove(window, p);
    QTest::mousePress(window, button, mods, p);
    QTest::mouseRelease(window, button, mods, p);
    QApplication::processEvents();
}

QPoint ShellTest::SheetToWnd(QPoint sheet)
{
    // The result holds for the present zoom and scroll position only.
    const POINT w = GetMainDwgWnd()->GetVwMgr().DwgToWnd({sheet.x(), sheet.y()});
    return {w.x, w.y};
}

void ShellTest::ClickSheet(const std::vector<QPoint>& sheet)
{
    std::vector<QPoint> wnd;
    // All points are converted before the first click, so the view must not scroll or zoom during
    // the clicks.
    for (const QPoint& p : sheet)
        wnd.push_back(SheetToWnd(p));
    ClickPoints(GetMainDwgWnd()->viewport(), wnd);
}

void ShellTest::IdleUpdate()
{
    m_app->GetFrame()->OnIdleUpdate();
    // Runs the event loop for 100 ms, so that repaints and queued calls set off by the update are
    // done on return.
    WaitFor([] { return false; }, 100);
}
