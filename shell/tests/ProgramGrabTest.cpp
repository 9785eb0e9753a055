// A quantity pick asked by an estimating program, end to end: the program's object (VrnoInfc,
// loaded with the dynamic loader on the client's own thread) asks the running main program
// over its window protocol; the user returns a measurement from its right-click menu; the
// picked quantity comes back to the client's window and loads into the object.
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/projects/SbvProj.h"
#include "model/records/Trace.h"
#include "platform/com/ComServerLib.h"
#include "platform/ipc/IpcChannel.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "shell/CmdMgr.h"
#include "shell/MainFrame.h"
#include "shell/tests/ShellEnv.h"
#include "stores/SbvProjDBMgr.h"
#include "vrnoInfc/com/VrnoIfc.h"
#include "editing/editor/SbvDoxEd.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {

constexpr LONG kClientWnd = 4242;
constexpr LONG kReplyCode = 45;

// The estimating program: its own thread, where it creates the object, asks for a pick and
// then keeps its event loop running until its window has the reply, which it loads.
class REstimator : public QThread {
public:
    REstimator(RComServerLib& lib, const QString& projGuid) : m_lib(lib), m_projGuid(projGuid) {}

    std::atomic<bool> asked{false};
    std::atomic<bool> done{false};
    QByteArray reply;  // set by the window before replied turns true
    std::atomic<bool> replied{false};
    HRESULT created = E_FAIL;
    VARIANT_BOOL loaded = 0;
    double area = 0;
    QString desc;
    QString guid;

protected:
    void run() override
    {
        IVrnoObject* obj = nullptr;
        created = m_lib.CreateInstance(CLSID_VrnoObject, IID_IVrnoObject, reinterpret_cast<void**>(&obj));
        if (FAILED(created)) {
            done = true;
            return;
        }
        BSTR proj = BstrFromQString(m_projGuid);
        obj->GrabQtyInit(kClientWnd, kReplyCode, &proj);
        SysFreeString(proj);
        asked = true;
        for (int i = 0; i < 3000 && !replied; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(10);
        }
        if (replied) {
            BSTR text = BstrFromQString(QString::fromUtf8(reply));
            obj->LoadFromStrm(&text, &loaded);
            SysFreeString(text);
            obj->AreaGet(&area);
            BSTR s = nullptr;
            obj->DescGet(&s);
            desc = QStringFromBstr(s);
            SysFreeString(s);
            obj->GuidQtyGet(&s);
            guid = QStringFromBstr(s);
            SysFreeString(s);
        }
        obj->Release();
        done = true;
    }

private:
    RComServerLib& m_lib;
    QString m_projGuid;
};

class ProgramGrabTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddOpeningProject(QStringLiteral("Mall"), QStringLiteral("Ground Floor"));
        // The library finds the schema library in the install folder, as it is installed.
        const QString install = vrnotest::MakeTempFolder(QStringLiteral("install"));
        ASSERT_TRUE(QFile::link(QStringLiteral(VRNO_SCRIPT_LIB), install + QStringLiteral("/Veltrano50Scripts.crs")));
        const RRegKey key = HKEY_LOCAL_MACHINE.Sub(QString::fromLatin1(CSbvPrefs::kInstallKey));
        ASSERT_EQ(RReg::SetValue(key, RRegValue::FromText(QStringLiteral("InstDir"), install)), ERROR_SUCCESS);
        QString error;
        ASSERT_TRUE(Lib().Load(QStringLiteral(VRNO_INFC_LIB), &error)) << qPrintable(error);
    }
    static RComServerLib& Lib()
    {
        static RComServerLib lib;
        return lib;
    }
    static QImage WithPopup(QWidget* frame, QWidget* popup)
    {
        QImage shot = frame->grab().toImage();
        QPainter painter(&shot);
        painter.drawPixmap(frame->mapFromGlobal(popup->pos()), popup->grab());
        return shot;
    }
};

TEST_F(ProgramGrabTest, AMeasurementReturnedFromTheDrawingReachesTheEstimatingProgram)
{
    CMainFrame* frame = StartOnDwg();
    ASSERT_NE(frame, nullptr);
    CRTrace trace = SolidAreaTrace(QStringLiteral("Floor area"));
    AddEditTrace(trace);
    // One window pixel is one sheet pixel.
    ScaleOpenDwg(4.0, QStringLiteral("1000;0;0"));
    const CSbvDoxTko* drawn = DrawArea({{100, 100}, {300, 100}, {300, 250}, {100, 250}});
    ASSERT_NE(drawn, nullptr);
    const QString tkoGuid = drawn->GetVals().Guid;
    const double tkoArea = drawn->GetArea();
    ASSERT_GT(tkoArea, 0);
    Editor().Reset(false, CSbvDoxEd::ToolSelect);
    frame->OnIdleUpdate();
    CSbvProj proj;
    ASSERT_EQ(CSbvProjDBMgr::Get()->GetProj(Mgr().GetCurProjId(), proj), 1);

    REstimator estimator(Lib(), proj.Guid);
    // The estimating program's window, where the reply is handed on.
    RIpcServer window;
    ASSERT_TRUE(window.Listen(CopyDataWndName(kClientWnd)));
    window.SetHandler([&](const RIpcMessage& m) {
        if (m.code != DWORD(kReplyCode))
            return;
        estimator.reply = m.text;
        estimator.replied = true;
    });
    estimator.start();
    ASSERT_TRUE(WaitFor([&] { return estimator.asked && Mgr().GetRequester() == kClientWnd; }, 15000))
        << "created " << std::hex << estimator.created;

    QStringList rows;
    bool chosen = false;
    auto* timer = new QTimer(frame);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        timer->stop();
        EXPECT_TRUE(SaveScreenshot(WithPopup(frame, menu), QStringLiteral("ProgramGrab_ReturnMenu")));
        for (QAction* action : menu->actions()) {
            rows << action->text();
            if (action->text() == QLatin1String("Return to Estimating with Quantity")) {
                chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        menu->close();
    });
    timer->start(20);
    QTest::mouseMove(View(), QPoint(300, 100));
    QTest::mouseClick(View(), Qt::RightButton, {}, QPoint(300, 100));
    ASSERT_TRUE(WaitFor([&] { return chosen || !rows.isEmpty(); }));
    ASSERT_TRUE(chosen) << qPrintable(rows.join(u'|'));
    ASSERT_TRUE(WaitFor([&] { return estimator.done.load(); }, 20000));
    estimator.wait();
    ASSERT_TRUE(estimator.replied);
    EXPECT_EQ(estimator.loaded, 1);
    EXPECT_DOUBLE_EQ(estimator.area, QString::number(tkoArea, 'f', 6).toDouble());
    EXPECT_EQ(estimator.guid, tkoGuid);
    EXPECT_EQ(estimator.desc, QStringLiteral("Floor area"));
    // One reply per request: the program is no longer waiting.
    EXPECT_EQ(Mgr().GetRequester(), 0);
}

}  // namespace
