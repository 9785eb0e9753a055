// Requests to the main program and the forwarding of its grab reply.
#include "vrnoInfc/qty/VrnoMainLink.h"

#include "foundation/CNum.h"
#include "foundation/PathFns.h"
#include "foundation/SbvPrefs.h"
#include "platform/com/ComServerLib.h"
#include "platform/ipc/IpcChannel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace {

// Passes requests to the running main program over a named connection, or starts the program with
// the same parts as arguments when no connection can be made. A grab request is the one kind that
// outlives its call: its connection moves into a single shared link, which a timer polls until a
// reply comes or the connection ends. The reply then goes over a new, short-lived connection to
// the client's window, and the link is dropped.
constexpr char kMainWndClass[] = "VeltranoMainWnd";
constexpr char kProgramName[] = "Veltrano";
constexpr int kConnectMs = 500;
// A main window that does not take a request within this time is taken as gone.
constexpr int kSendMs = 10000;
constexpr int kPollMs = 50;

// The connection of the last grab request, polled on the client's thread until the main
// program replies; the reply goes once to the client's window.
class RGrabLink {
public:
    void Start(std::unique_ptr<RIpcClient> wnd, LONG clientWnd)
    {
        // Only one grab waits at a time: a new request gives up the connection of the one before,
        // whose reply is then no longer forwarded.
        Drop();
        m_wnd = std::move(wnd);
        m_clientWnd = clientWnd;
        // Timers need a Qt application; without one the connection is held but not polled.
        if (!QCoreApplication::instance())
            return;
        m_timer = std::make_unique<QTimer>();
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { Poll(); });
        m_timer->start(kPollMs);
    }
    void Drop()
    {
        m_timer.reset();
        m_wnd.reset();
    }

private:
    void Poll()
    {
        if (!m_wnd || !m_wnd->IsConnected()) {
            // The main program ended without replying.
            QTimer::singleShot(0, [this] { Drop(); });
            return;
        }
        std::optional<RIpcMessage> reply = m_wnd->WaitForMessage(1);
        if (!reply)
            return;
        RIpcClient client;
        if (client.Connect(CopyDataWndName(m_clientWnd), kConnectMs))
            client.Send(reply->code, reply->text, kSendMs);
        // The drop is put off to the event loop because it destroys the timer whose timeout signal
        // is still running this method. It happens whether or not the client could be reached, so
        // a reply is tried once.
        QTimer::singleShot(0, [this] { Drop(); });
    }

    std::unique_ptr<RIpcClient> m_wnd;
    std::unique_ptr<QTimer> m_timer;
    LONG m_clientWnd = 0;
};

RGrabLink& GrabLink()
{
    static RGrabLink link;
    return link;
}

}  // namespace

std::unique_ptr<RIpcClient> SbvMainFindWnd()
{
    auto wnd = std::make_unique<RIpcClient>();
    if (!wnd->Connect(QString::fromLatin1(kMainWndClass), kConnectMs))
        return nullptr;
    return wnd;
}

bool SbvMainSendCopyData(RIpcClient& wnd, DWORD code, const QString& text, bool)
{
    return wnd.Send(code, text.toUtf8(), kSendMs);
}

void SbvMainSendCmd(DWORD code, QChar switchLetter, const QString& first, const QString& second, const QString& third)
{
    std::unique_ptr<RIpcClient> wnd = SbvMainFindWnd();
    if (!wnd) {
        SbvMainStart(switchLetter, first, second, third);
        return;
    }
    // Parts a, b and c travel as a, b and c on three lines. A third part counts only after a
    // non-empty second one, the same rule SbvMainStart applies to its arguments.
    QString text = first;
    if (!second.isEmpty()) {
        text += QLatin1Char('\n') + second;
        if (!third.isEmpty())
            text += QLatin1Char('\n') + third;
    }
    if (!SbvMainSendCopyData(*wnd, code, text, true))
        return;
    // The connection must outlive this call, as the reply comes back on it; for other commands it
    // closes on return. The first part is read as the number of the client's window.
    if (code == CopyDataGrabQty)
        GrabLink().Start(std::move(wnd), RAtoL(first.toLatin1().constData()));
}

QString SbvMainProgramPath()
{
    CSbvPrefs* prefs = GetAppPrefs();
    QString path = prefs ? prefs->GetInstDir() : QString();
    if (path.isEmpty())
        return {};
    AppendPathPart(path, QString::fromLatin1(kProgramName));
    return path;
}

bool SbvMainStart(QChar switchLetter, const QString& first, const QString& second, const QString& third)
{
    const QString program = SbvMainProgramPath();
    if (program.isEmpty())
        return false;
    QStringList args{QStringLiteral("-") + switchLetter, first};
    if (!second.isEmpty()) {
        args.append(second);
        if (!third.isEmpty())
            args.append(third);
    }
    // The program's own folder becomes its working directory, whatever the client's is.
    return QProcess::startDetached(program, args, QFileInfo(program).absolutePath());
}

void SbvMainDropGrab() { GrabLink().Drop(); }
