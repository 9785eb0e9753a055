// The scanner state machine of one scan run, over SANE: library loaded, opened, a source
// chosen and opened, enabled (its window shows), pages transferring. The pages are read on a
// thread of the run's own, joined before the source closes; each page reaches OnImageDone on
// the interface thread, in page order.
#pragma once

#include "platform/scan/Scan.h"

#include <QString>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class CRTwainMgr;
class QObject;

// The identity of the program or of the open source.
struct RScanIdentity {
    int Id = 0;
    int MajorNum = 0;
    int MinorNum = 0;
    int Language = 0;
    int Country = 0;
    QString Info;
    int ProtocolMajor = 0;
    int ProtocolMinor = 0;
    int SupportedGroups = 0;
    QString Manufacturer;
    QString ProductFamily;
    QString ProductName;
};

// What the source asks of the window it belongs to: the source selection and the source's own
// window, which sends its events back through CRTwainMgr::ProcessEvent.
class RScanSourceUi {
public:
    virtual ~RScanSourceUi() = default;
    // The chosen device's index, or -1 when the user cancels.
    virtual int SelectSource(const std::vector<RScanDevice>& devices, int defaultIndex) = 0;
    virtual bool ShowSource(CRTwainMgr& mgr, bool modal) = 0;
    virtual void HideSource() = 0;
    // A transfer started (true) or ended (false, with what went wrong, empty when nothing).
    virtual void OnTransfer(bool running, const QString& problem) = 0;
};

// The source's events.
enum RTwainMsg : int { TwMsgXferReady = 0x0101, TwMsgCloseDsReq = 0x0102, TwMsgCloseDsOk = 0x0103 };
// Capabilities the manager reads or sets.
enum RTwainCap : int { TwCapPixelType = 0x0101, TwCapUnits = 0x0102, TwCapXferMech = 0x0103, TwCapPixelFlavor = 0x111F };

class CRTwainMgr {
public:
    CRTwainMgr();
    virtual ~CRTwainMgr();
    CRTwainMgr(const CRTwainMgr&) = delete;
    CRTwainMgr& operator=(const CRTwainMgr&) = delete;

    virtual void SetAppIdentity() = 0;
    virtual void OnImageDone(std::unique_ptr<RScanPage> page) = 0;

    // 0 nothing loaded, 1 library loaded, 2 opened, 3 source open, 4 source enabled,
    // 5 transfer ready, 6 transferring.
    int State() const { return m_state.load(); }
    bool LoadDsm();
    bool OpenDsm(RScanSourceUi* parent);
    bool OpenSource();
    bool EnableSource(bool showUI, bool modalUI);
    // One event of the source; true when it was the source's. closed: the source has closed
    // and the manager may go.
    bool ProcessEvent(int msg, bool& closed);
    // Steps down while the state is above the level.
    void CloseDown(int level);

    bool GetCapOneValue(int cap, int& value);
    bool SetCapOneValue(int cap, int value);

    // Whether the last OpenSource found no device at all.
    bool FoundNoSource() const { return m_noSource; }
    // The open device (for the source's window).
    CRScanLib& Lib() { return m_lib; }
    const RScanIdentity& SourceIdentity() const { return m_source; }
    const RScanIdentity& AppIdentity() const { return m_app; }

protected:
    static void InitIdentity(RScanIdentity& identity);
    RScanIdentity m_app;
    RScanIdentity m_source;

private:
    void Transfer();
    void EndTransfer();
    void StopTransfer();

    std::atomic<int> m_state{0};
    bool m_loadTried = false;
    bool m_noSource = false;
    RScanSourceUi* m_parent = nullptr;
    CRScanLib m_lib;
    std::thread m_transfer;
    // Receives the pages and the end of a transfer on the interface thread.
    std::unique_ptr<QObject> m_sink;
};

// The import session's scanner: every page goes to the window that started the run.
class RScanPageSink {
public:
    virtual ~RScanPageSink() = default;
    virtual void OnScanPage(std::unique_ptr<RScanPage> page) = 0;
};

class CRTwainMgrVrno : public CRTwainMgr {
public:
    explicit CRTwainMgrVrno(RScanPageSink* window) : m_window(window) {}
    void SetAppIdentity() override;
    void OnImageDone(std::unique_ptr<RScanPage> page) override;

private:
    RScanPageSink* m_window;
};

// What the session tells when no scanner can be reached.
QString NoScannerText();
