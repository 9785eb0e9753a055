// The program from start to a stored quantity: a new project scanned for a PDF drawing made
// here, the page scale set in the scale dialog the first measurement asks for, a trace picked
// in the Trace panel, an area measured with the mouse in the drawing window, and its area in
// the Quantity List panel; a picture of the main window with its panels is kept.
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwg.h"
#include "editing/editor/DwgDoxEd.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/Trace.h"
#include "panels/bar/CPnlKinds.h"
#include "panels/bar/CPnlSet.h"
#include "panels/bar/GuiCPnlDwgLst.h"
#include "panels/meas/GuiCPnlQtyLst.h"
#include "panels/meas/GuiCPnlTrace.h"
#include "panels/meas/QtyList.h"
#include "panels/meas/TraceList.h"
#include "platform/testing/TestEnv.h"
#include "projects/dialogs/DlgProject.h"
#include "projects/widgets/DlgDocScan.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/SorbelVw.h"
#include "shell/ViewNotify.h"
#include "shell/dwgwnd/ShellDwgWnd.h"
#include "shell/tests/ShellEnv.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgScaleDflt.h"
#include "standards/dialogs/DlgScaleDwg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

// Runs the action once a shown top-level window of the type exists (other windows, such as a
// progress window before it, are left alone).
template <typename T>
void OnWindow(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* found = dynamic_cast<T*>(w); found && found->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(found);
                return;
            }
        }
    });
    timer->start(10);
}

// A plan sheet of 17 by 11 inches: a frame, rooms and a title, as vector lines.
void WritePlanPdf(const QString& file)
{
    QPdfWriter pdf(file);
    pdf.setPageSize(QPageSize(QSizeF(17, 11), QPageSize::Inch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(72);
    QPainter p(&pdf);
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(18, 18, 17 * 72 - 36, 11 * 72 - 36);
    p.setPen(QPen(Qt::black, 2));
    for (int n = 0; n < 4; ++n)
        p.drawRect(90 + n * 250, 90, 250, 330);
    p.drawLine(90, 520, 1090, 520);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(28);
    p.setFont(font);
    p.drawText(QRect(90, 600, 900, 60), Qt::AlignLeft, QStringLiteral("HARBOUR TERMINAL - GROUND FLOOR PLAN"));
    p.end();
}

class ProgramTakeoffTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        MakeDatabases();
        // The project's folder in the data folder, where a new project is placed.
        m_folder = m_dataFolder + QStringLiteral("/Harbour");
        ASSERT_TRUE(QDir().mkpath(m_folder));
        WritePlanPdf(m_folder + QStringLiteral("/Ground Floor.pdf"));
        CDlgProject::GetServices().chooseFolder = [this](const QString&, const QString&, QString& chosen) {
            chosen = m_folder;
            return true;
        };
        // The left pane lists the drawings and the traces, the right one the quantities.
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 0), QStringLiteral("1;7"));
        GetAppPrefs()->WriteStr(FormatPrefName(RPref::CtrlPnlN_Cnfg, 1), QStringLiteral("5;2"));
    }
    void TearDown() override
    {
        CDlgProject::GetServices().chooseFolder = {};
        ShellTest::TearDown();
    }
    static CSorbelDwg* OpenDwg()
    {
        const CSorbelDoc* doc = GetSorbelDoc();
        return doc ? doc->GetDwg() : nullptr;
    }
    template <typename T>
    static T* Panel(int bar, int kind)
    {
        CRCPnlSet* set = GetBarCPnlSet(bar);
        return set ? set->GetPanelAs<T>(kind) : nullptr;
    }
    static CRGuiLRowTrace* TraceRow(const QString& desc)
    {
        auto* panel = Panel<CRGuiCPnlTrace>(0, RCPnlKind::Trace);
        if (!panel)
            return nullptr;
        CRGuiListTrace* list = panel->GetList();
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* row = static_cast<CRGuiLRowTrace*>(list->GetChild(i));
            if (row->GetRowText() == desc)
                return row;
        }
        return nullptr;
    }
    // The value of the Quantity List row whose label begins with the text; empty when none.
    static QString QtyValue(const QString& label)
    {
        auto* panel = Panel<CRGuiCPnlQtyLst>(1, RCPnlKind::QtyLst);
        if (!panel)
            return {};
        CRGuiListQty* list = panel->GetList();
        for (int i = 0; i < list->GetCount(); ++i) {
            const auto* row = static_cast<const CRGuiLRowQty*>(list->GetChild(i));
            if (row->m_strLabel.startsWith(label))
                return row->m_strValue;
        }
        return {};
    }

    QString m_folder;
};

}  // namespace

TEST_F(ProgramTakeoffTest, ANewProjectsPdfIsScaledMeasuredAndItsAreaListed)
{
    ASSERT_TRUE(StartProgram());
    CMainFrame* frame = m_app->GetFrame();
    frame->showNormal();
    frame->resize(1500, 950);
    CSbvCmdMgr& mgr = *CSbvCmdMgr::Get();

    // New project "Harbour Terminal", its folder scanned: the PDF is added and opens.
    vrnotest::WhenModalShows([](QWidget* w) {
        auto* dialog = dynamic_cast<CDlgProject*>(w);
        ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
        // The folder the drawing lies in, chosen with the browse button.
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog->Control(3001)), Qt::LeftButton);
        dialog->findChild<QLineEdit*>(QStringLiteral("3005"))->setText(QStringLiteral("Harbour Terminal"));
        auto* scan = qobject_cast<QCheckBox*>(dialog->Control(3003));
        ASSERT_NE(scan, nullptr);
        scan->setChecked(true);
        OnWindow<CDlgDocScan>([](CDlgDocScan* d) { d->accept(); });
        dialog->accept();
    });
    frame->OnCommand(RCmd::NewProject);
    ASSERT_TRUE(WaitFor([] { return OpenDwg() != nullptr; }, 10000))
        << qPrintable(m_boxes->Texts().join(u'|')) << " project " << qPrintable(mgr.GetCurProjDesc()) << " drawings "
        << mgr.GetDwgs().size();
    EXPECT_EQ(mgr.GetCurProjDesc(), QStringLiteral("Harbour Terminal"));
    ASSERT_EQ(mgr.GetDwgs().size(), 1u);
    auto* dwgList = Panel<CRGuiCPnlDwgLst>(0, RCPnlKind::DwgLst);
    ASSERT_NE(dwgList, nullptr);
    ASSERT_GE(dwgList->GetList()->GetCount(), 1);
    EXPECT_EQ(dwgList->GetRow(0)->m_strText, mgr.GetDwgs().front()->Desc);

    // A standard trace for floor areas, picked in the Trace panel.
    CRTrace trace;
    trace.SetDefaults();
    trace.Desc = QStringLiteral("Floor area");
    trace.DataTypes[0] = CRTrace::Area;
    trace.FillStyle = CRTrace::FillSolid;
    trace.LineStyle = CRTrace::LineSolid;
    trace.LineWidth = 3;
    QString message;
    ASSERT_TRUE(CSbvStdsDBMgr::Get().AddStdTrace(trace, message)) << qPrintable(message);
    NotifyTracesChanged();
    CRGuiLRowTrace* row = TraceRow(trace.Desc);
    ASSERT_NE(row, nullptr);

    // The drawing has no scale yet: the measurement offers the project's default scale, the
    // user goes on to set one, the scale dialog takes 1/4 inch = 1 foot and the measurement
    // starts once it is set.
    CRWndDwg* wnd = GetMainDwgWnd();
    ASSERT_NE(wnd, nullptr);
    bool defaultOffered = false;
    vrnotest::WhenModalShows([&defaultOffered](QWidget* w) {
        auto* dlg = dynamic_cast<CDlgScaleDflt*>(w);
        ASSERT_NE(dlg, nullptr) << w->metaObject()->className();
        defaultOffered = true;
        dlg->done(CDlgScaleDflt::IdSetScale);
    });
    bool scaleSet = false;
    OnWindow<CDlgScaleDwg>([&scaleSet](CDlgScaleDwg* dlg) {
        auto* dist = static_cast<QLineEdit*>(dlg->GetCtrl(CDlgScale::IdcDwgDist));
        dist->setFocus();
        dist->selectAll();
        QTest::keyClicks(dist, QStringLiteral("1/4"));
        QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        scaleSet = true;
    });
    const RECT r = row->GetRect();
    QTest::mouseDClick(row->m_pRoot, Qt::LeftButton, {}, QPoint(r.right - 10, (r.top + r.bottom) / 2));
    auto* editor = dynamic_cast<CSbvDwgDoxEd*>(wnd->GetDoxEd());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(WaitFor([&] { return editor->GetEditTko() != nullptr; }, 10000))
        << qPrintable(m_boxes->Texts().join(u'|')) << " default " << defaultOffered << " scale " << scaleSet << " "
        << (OpenDwg()->GetPageScale() ? qPrintable(OpenDwg()->GetPageScale()->Desc) : "none");
    EXPECT_TRUE(defaultOffered);
    EXPECT_TRUE(scaleSet);
    ASSERT_NE(OpenDwg()->GetPageScale(), nullptr);
    EXPECT_EQ(OpenDwg()->GetPageScale()->Desc, QStringLiteral("1/4 Inch = 1 Foot"));

    // The whole sheet in view; four corners of the second room clicked.
    GetSorbelDoc()->GetView().SetViewText(QStringLiteral("6500;0;0"));
    QWidget* view = wnd->viewport();
    const std::vector<QPoint> corners{{249, 66}, {433, 66}, {433, 308}, {249, 308}};
    for (const QPoint& p : corners) {
        QTest::mouseMove(view, p);
        QTest::mousePress(view, Qt::LeftButton, {}, p);
        QTest::mouseRelease(view, Qt::LeftButton, {}, p);
        QApplication::processEvents();
    }
    ASSERT_NE(editor->GetEditTko(), nullptr);
    EXPECT_EQ(editor->GetEditTko()->GetPtCount(), 4);

    // At the sheet's resolution an inch is four feet. The Quantity List follows the measurement
    // being drawn.
    const double dpi = OpenDwg()->GetDpiX();
    ASSERT_GT(dpi, 0);
    POINT a{};
    POINT c{};
    ASSERT_TRUE(editor->GetEditTko()->GetPoint(0, a));
    ASSERT_TRUE(editor->GetEditTko()->GetPoint(2, c));
    const double expected = (double(c.x - a.x) / dpi * 4.0) * (double(c.y - a.y) / dpi * 4.0);
    ASSERT_GT(expected, 100.0);
    const auto listed = [] {
        QString shown = QtyValue(QStringLiteral("Area"));
        shown.remove(u',');
        return shown.section(u' ', 0, 0).toDouble();
    };
    EXPECT_TRUE(WaitFor([&] { return std::fabs(listed() - expected) < 0.01; }))
        << qPrintable(QtyValue(QStringLiteral("Area"))) << " for " << expected;

    // Finished, the measurement is stored with that area.
    frame->OnCommand(32811);
    ASSERT_TRUE(WaitFor([] { return OpenDwg()->GetDoxs().size() == 1; }));
    const auto* stored = static_cast<const CSbvDoxTko*>(OpenDwg()->GetDoxs().front().get());
    ASSERT_TRUE(stored->IsTko());
    EXPECT_NEAR(std::fabs(stored->GetOwnArea()), expected, expected * 1e-5);
    EXPECT_TRUE(WaitFor([&] { return std::fabs(listed() - expected) < 0.01; }));
    WaitFor([] { return false; }, 300);
    const QImage shot = frame->grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral(VRNO_BUILD_DIR "/e2e.png")));
}
