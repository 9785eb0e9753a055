/*
 * Takes a scanner up a ladder of states and back down. OpenDsm, OpenSource and EnableSource climb
 * it, and a transfer-ready event given to ProcessEvent then starts a thread that reads the pages.
 * The thread never calls the window itself: it posts pages and the end of the run as queued calls
 * to m_sink, which run on the thread that object belongs to. CloseDown undoes the steps in reverse
 * order.
 */
#include "import/session/TwainMgr.h"

#include <QMetaObject>
#include <QObject>

QString NoScannerText() { return QStringLiteral("No Twain-compatible scanners are installed on this computer"); }

CRTwainMgr::CRTwainMgr() : m_sink(std::make_unique<QObject>())
{
    InitIdentity(m_app);
    InitIdentity(m_source);
}

CRTwainMgr::~CRTwainMgr()
{
    // Level 0 also stops a running transfer, as destroying a joinable std::thread would end the
    // program. The parent window must still exist if the source is enabled, because it is called
    // here.
    CloseDown(0);
}

void CRTwainMgr::InitIdentity(RScanIdentity& identity)
{
    identity = RScanIdentity();
    identity.Language = 13;
    identity.Country = 1;
    identity.ProtocolMajor = 1;
    identity.ProtocolMinor = 8;
    identity.SupportedGroups = 3;
}

bool CRTwainMgr::LoadDsm()
{
    if (m_lib.IsLoaded())
        return true;
    // A failed load is remembered and not tried again. Success clears the flag, so the library can
    // be loaded anew after CloseDown(0).
    if (m_loadTried)
        return false;
    m_loadTried = true;
    if (!m_lib.Load())
        return false;
    m_loadTried = false;
    m_state = 1;
    return true;
}

bool CRTwainMgr::OpenDsm(RScanSourceUi* parent)
{
    if (!LoadDsm())
        return false;
    SetAppIdentity();
    m_parent = parent;
    if (!m_lib.Init())
        return false;
    m_state = 2;
    return true;
}

bool CRTwainMgr::OpenSource()
{
    if (m_state != 2 || !m_parent)
        return false;
    RScanIdentity source;
    InitIdentity(source);
    const std::vector<RScanDevice> devices = m_lib.Devices();
    // This tells a missing scanner apart from a cancelled selection or a failed open, which return
    // false too.
    m_noSource = devices.empty();
    if (m_noSource)
        return false;
    const int chosen = m_parent->SelectSource(devices, 0);
    if (chosen < 0 || chosen >= int(devices.size()) || !m_lib.Open(devices[size_t(chosen)].Name))
        return false;
    const RScanDevice& device = devices[size_t(chosen)];
    source.Id = chosen + 1;
    source.Info = device.Name;
    source.Manufacturer = device.Vendor.left(32);
    source.ProductFamily = device.Type.left(32);
    source.ProductName = device.Model.left(32);
    m_source = source;
    m_state = 3;
    // These calls are refused below state 3, so the state is set first. Their results are not
    // checked: a device that refuses a setting still counts as open.
    SetCapOneValue(TwCapXferMech, 0);
    SetCapOneValue(TwCapPixelType, ScanPixelBw);
    SetCapOneValue(TwCapPixelFlavor, 0);
    return true;
}

bool CRTwainMgr::EnableSource(bool showUI, bool modalUI)
{
    if (m_state != 3)
        return false;
    // A SANE device has no window of its own: the source's window is the session's, shown
    // whether or not the caller asked for it.
    (void)showUI;
    if (!m_parent->ShowSource(*this, modalUI))
        return false;
    m_state = 4;
    return true;
}

bool CRTwainMgr::GetCapOneValue(int cap, int& value)
{
    if (m_state < 3)
        return false;
    switch (cap) {
    case TwCapUnits: value = 0; return true;  // SANE gives dots per inch
    case TwCapXferMech: value = 0; return true;
    default: return false;
    }
}

bool CRTwainMgr::SetCapOneValue(int cap, int value)
{
    if (m_state < 3)
        return false;
    switch (cap) {
    case TwCapPixelType: return m_lib.SetPixelType(value);
    case TwCapXferMech:
    case TwCapPixelFlavor: return value == 0;  // pages always come whole, 0 black
    default: return false;
    }
}

bool CRTwainMgr::ProcessEvent(int msg, bool& closed)
{
    closed = false;
    switch (msg) {
    case TwMsgXferReady:
        // A second ready event during a transfer is taken but starts nothing.
        if (m_state == 4) {
            m_state = 5;
            Transfer();
        }
        return true;
    case TwMsgCloseDsReq:
    case TwMsgCloseDsOk:
        CloseDown(1);
        closed = true;
        return true;
    default: return false;
    }
}

void CRTwainMgr::Transfer()
{
    int units = 0;
    GetCapOneValue(TwCapUnits, units);
    m_parent->OnTransfer(true, {});
    QObject* sink = m_sink.get();
    // State 4 is reached again only after the old thread is joined, so this assignment never
    // replaces a running one.
    m_transfer = std::thread([this, units, sink] {
        QString problem;
        for (bool pending = true; pending;) {
            m_state = 6;
            // The shared pointer keeps the queued call copyable, which the page's sole ownership
            // would not.
            auto page = std::make_shared<RScanPage>();
            QString error;
            const RScanStatus status = m_lib.ReadPage(*page, error);
            if (status == RScanStatus::Good) {
                page->Units = units;
                QMetaObject::invokeMethod(sink, [this, page] { OnImageDone(std::make_unique<RScanPage>(std::move(*page))); },
                                          Qt::QueuedConnection);
            } else if (status == RScanStatus::Error) {
                problem = error;
            } else if (status == RScanStatus::NoDocs && !m_lib.FeedsPages()) {
                problem = QStringLiteral("No document");
            }
            m_state = 5;
            // A flatbed stops after one good page. A feeder goes on until a read is not good, and
            // running out of sheets is no problem to report.
            pending = status == RScanStatus::Good && m_lib.FeedsPages();
        }
        m_lib.EndRun();
        QMetaObject::invokeMethod(sink, [this, problem] {
            EndTransfer();
            m_parent->OnTransfer(false, problem);
        }, Qt::QueuedConnection);
    });
}

void CRTwainMgr::EndTransfer()
{
    if (m_transfer.joinable())
        m_transfer.join();
    if (m_state >= 5)
        m_state = 4;
}

void CRTwainMgr::StopTransfer()
{
    if (!m_transfer.joinable())
        return;
    // Cancelling comes before the join, which waits until the thread's current read returns.
    m_lib.Cancel();
    m_transfer.join();
    m_lib.EndRun();
    // The pages and the end the thread posted are dropped with the receiver.
    m_sink = std::make_unique<QObject>();
    m_state = 4;
    if (m_parent)
        m_parent->OnTransfer(false, {});
}

void CRTwainMgr::CloseDown(int level)
{
    // Each step lowers the state so that the next one applies: from 5 with level 1 it passes 4, 3
    // and 2 and ends at 1. The transfer stops first because its thread uses the library.
    if (m_state >= 5 && level < 5)
        StopTransfer();
    if (m_state == 4 && level < 4) {
        if (m_parent)
            m_parent->HideSource();
        m_state = 3;
    }
    if (m_state == 3 && level < 3) {
        m_lib.Close();
        InitIdentity(m_source);
        m_state = 2;
    }
    if (m_state == 2 && level < 2) {
        m_lib.Exit();
        InitIdentity(m_app);
        m_state = 1;
    }
    if (m_state == 1 && level <= 0) {
        m_lib.Unload();
        m_state = 0;
    }
}

void CRTwainMgrVrno::SetAppIdentity()
{
    m_app.MajorNum = 1;
    m_app.Manufacturer = QStringLiteral("Veltrano, LLC");
    m_app.ProductFamily = QStringLiteral("Veltrano");
    m_app.ProductName = QStringLiteral("Corvada");
}

void CRTwainMgrVrno::OnImageDone(std::unique_ptr<RScanPage> page)
{
    // Without a window the page is simply freed.
    if (m_window)
        m_window->OnScanPage(std::move(page));
}
