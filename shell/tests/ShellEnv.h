// Fixture of the shell's tests: an installation with its own data folder, a prepared project,
// and the program object started and ended inside the test process.
#pragma once

#include "foundation/MsgBox.h"
#include "platform/app/CmdTarget.h"
#include "panels/bar/CtrlPanel.h"
#include "shell/SorbelApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QHash>
#include <QPoint>
#include <QLabel>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

// Records the commands that reach the end of a route, in order.
class QImage;
class QMenuBar;

class RCmdRecorder : public RCmdTarget {
public:
    BOOL OnCmdMsg(UINT id, int code, RCmdUI* ui) override;
    std::vector<UINT> commands;
};

// A control panel that records what it is told.
class RFakePanel : public RCtrlPanel {
public:
    explicit RFakePanel(QWidget* parent, bool psrch) : m_widget(new QLabel(parent)), m_psrch(psrch) {}
    QWidget* GetWidget() override { return m_widget; }
    void OnChange(int event) override { events.push_back(event); }
    void OnIdle(int count) override { idles.push_back(count); }
    void OnViewMoved(int value) override { moves.push_back(value); }
    void OnDwgMsg(int value, void* object) override { dwgMsgs.emplace_back(value, object); }
    void SetProject(const QString& projId) override { projects << projId; }
    void SetAssignMode(int) override {}
    void SetCurItem(const QString&) override {}
    void Refresh() override {}
    bool HasPSrchPanel() const override { return m_psrch; }
    void ShowPSrchPanel() override { m_psrch = true; ++psrchShown; }
    bool ShowsWorksheet() const override { return worksheet; }

    bool worksheet = false;
    std::vector<int> events;
    std::vector<int> idles;
    std::vector<int> moves;
    std::vector<std::pair<int, void*>> dwgMsgs;
    QStringList projects;
    int psrchShown = 0;

private:
    QWidget* m_widget;
    bool m_psrch;
};

class CMainFrame;
class CSbvCmdMgr;
class CSorbelDoc;
class QToolButton;
class CRTrace;
class CSbvDoxEd;
class CSbvDoxTko;
class CSorbelDwg;
class CSbvRibbonBar;

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The empty project and standards databases in the data folder, as the installation
    // leaves them.
    void MakeDatabases();
    // Adds standard layers of those descriptions to the standards of MakeDatabases.
    void AddStdLayers(const QStringList& descs);
    // Adds a project with its folder, in a database session of its own; its ID (an empty one
    // takes the next number of the database's counter, as a project made by the program).
    QString AddProject(const QString& id, const QString& desc);
    // A one-page bilevel TIFF drawing of the size in the project's folder, added as a drawing
    // of the project; its drawing ID.
    QString AddDrawing(const QString& projId, const QString& desc, int width = 1700, int height = 1100,
                       bool hidden = false);
    // A bilevel TIFF of several blank pages at the path.
    static void WritePagesTiff(const QString& path, int pages);
    // A blank 1-bit TIFF drawing of one page per size in the project's folder, added as a
    // drawing of the project; its drawing ID.
    QString AddPagesDrawing(const QString& projId, const QString& desc, const std::vector<QSize>& pages);
    // Adds a drawing file that is already written as a drawing of the project; its ID.
    QString AddDrawingFile(const QString& projId, const QString& desc, const QString& file, bool hidden = false);
    // The folder of a project of AddProject.
    QString ProjectFolder(const QString& projId) const { return m_projFolders.value(projId, m_dataFolder); }
    // The file a drawing of AddDrawing has.
    QString DrawingFile(const QString& projId, const QString& desc) const;
    // Starts the program on the arguments; false when it stopped without a window.
    bool StartProgram(const QStringList& args = {});
    // Starts the program and shows its main window at 1280 x 900, not maximised; the window, or
    // null when the start failed.
    CMainFrame* StartProgramShown();
    // The databases with project "1" and a drawing of 1700 x 1100 pixels, the project opening at
    // the start in the menu-and-bar front end; the project's ID, the drawing's in dwgId.
    QString AddOpeningProject(const QString& projDesc, const QString& dwgDesc, QString* dwgId = nullptr);
    // Starts the program shown at 1500 x 900, active, and waits for its drawing; null when the
    // start failed or no drawing opened.
    CMainFrame* StartOnDwg();
    // Clicks a standard button of the dialog's button box, as a user does.
    static void ClickDlgButton(QWidget* dlg, QDialogButtonBox::StandardButton which = QDialogButtonBox::Ok);
    // Types the text into the line edit over what it holds, as a user does.
    static void TypeOver(QWidget* lineEdit, const QString& text);
    // The dialog of that class that opens modal over the one already open gets the action.
    template <class Dlg>
    static void WhenOver(std::function<void(Dlg*)> act)
    {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            auto* dlg = dynamic_cast<Dlg*>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            act(dlg);
        });
        timer->start(10);
    }
    // In a dialog of cells: the key typed on the cell that has the focus opens its edit with
    // the key; the edit's window (null when none opened), where the rest can be typed.
    static QWidget* OpenFocusedCell(QWidget* dlg, char key);
    // The button of the command on the takeoff tool bar; null when the bar has none.
    static QToolButton* TkoButton(UINT id);
    // The key goes to the widget, which takes the focus first, and its work is done.
    static void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers mods = {});
    // A standard trace stored and made the trace of new measurements ("DwgView/EditTrace").
    static void AddEditTrace(const CRTrace& trace);
    // An area trace of the description with a solid fill and a solid line.
    static CRTrace SolidAreaTrace(const QString& desc);
    void EndProgram();
    // The started program's command manager, main window and document, and the ID of the drawing
    // the document shows (empty for none).
    static CSbvCmdMgr& Mgr();
    CMainFrame& Frame() const { return *m_app->GetFrame(); }
    CSorbelDoc& Doc() const;
    QString OpenId() const;
    // Saves a picture as "<name>.png" in $VRNO_SCREENSHOT_DIR, else in a temporary folder.
    static bool SaveScreenshot(const QImage& shot, const QString& name);
    // The open drawing measured at 1 inch = actPerInch feet, shown at the view text.
    static void ScaleOpenDwg(double actPerInch, const QString& viewText);
    // The drawing the document shows; null for none.
    static CSorbelDwg* Dwg();
    // The document editor of the main drawing window.
    static CSbvDoxEd& Editor();
    // A rectangle of drawing pixels measured as an area by the editor and stored by the select
    // command; the new measurement's ID (it stays the one in work).
    static QString StoreArea(const RECT& r);
    // The main drawing window's view, where the mouse tools get their events.
    static QWidget* View();
    // The key typed on the main drawing window's view.
    static void Key(int key, Qt::KeyboardModifiers mods = {});
    // An area started with N, clicked at the view's points and finished with S; the new
    // measurement once it is stored, else null.
    static CSbvDoxTko* DrawArea(const std::vector<QPoint>& corners);
    // Clicks with the left button at each point of the widget, moving there first.
    static void ClickPoints(QWidget* widget, const std::vector<QPoint>& points);
    // A click as the window system delivers it: a move there, then press and release through
    // the top-level window, so that focus, mouse grabs and the context-menu event of a right
    // press happen as for a user (point in the widget's coordinates).
    static void ClickThroughWindow(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                                   Qt::KeyboardModifiers mods = {});
    // A point of the open sheet (drawing pixels) in the main drawing window's view, and clicks
    // at sheet points there.
    static QPoint SheetToWnd(QPoint sheet);
    static void ClickSheet(const std::vector<QPoint>& sheet);
    // The frame's idle update, then a tenth of a second of the event loop.
    void IdleUpdate();
    // Runs the event loop until the test holds or the time is up.
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);
    // The command manager's drawing tree as "folder/sub-folder/drawing" texts, sorted.
    static QStringList DwgTreePlaces();
    // Opens the menu of the bar with a click on its title and clicks the item, as a user does;
    // the item must be enabled.
    // arm runs once the menu is open, before the click: a responder armed earlier would meet
    // the menu instead of the window the item opens.
    static void ClickMenuItem(QMenuBar* bar, const QString& menuTitle, const QString& itemText,
                              const std::function<void()>& arm = {});
    // The same through a submenu: the menu of the bar, then its submenu item, then the item.
    static void ClickSubMenuItem(QMenuBar* bar, const QString& menuTitle, const QString& subMenuText,
                                 const std::function<void()>& arm, const QString& itemText);
    // The enabled button of the command on the takeoff tool bar clicked after an idle update.
    void ClickTko(UINT id);
    // The ribbon of the ribbon front end; null in the menu-and-bar one.
    static CSbvRibbonBar* Ribbon();
    // The ribbon's button of the command, on its page, clicked as a user does; it must be enabled.
    void ClickRibbonButton(UINT id);

    // From now to the end of the case, what the program hands to the desktop's opener (web
    // pages, files) is noted in m_opened and not launched.
    void RecordDesktopOpens();

    // Messages are recorded and answered with their default button.
    std::unique_ptr<RMsgBoxRecorder> m_boxes;
    QStringList m_opened;
    QString m_dataFolder;
    QHash<QString, QString> m_projFolders;
    std::unique_ptr<CSorbelApp> m_app;
    qsizetype m_unsetCallsBefore = 0;
};
