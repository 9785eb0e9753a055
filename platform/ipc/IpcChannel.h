// Messages between programs of one user: a server named after a window class listens on a
// local socket in the user's private folder; a message is a command code and a text, and the
// receiver answers it at once, before it acts on it.
#pragma once

#include "platform/wintypes.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QSocketNotifier;

// A frame is the code and the payload size (each 32 bits, little-endian), then the payload.
// Requests carry a text ended by a zero byte inside the payload; the answer to a request is a
// frame of code 0 with a 32-bit result. Code 0 is never a request.
inline constexpr int kIpcHeaderSize = 8;
// Larger payloads are refused and the connection dropped.
inline constexpr DWORD kIpcMaxPayload = 64 * 1024;

struct RIpcMessage {
    DWORD code = 0;
    QByteArray text;           // the payload up to its terminating zero
    quint64 connection = 0;    // the connection the message came on, for replies
};

// The folder of the user's sockets: $XDG_RUNTIME_DIR when it is a folder of the user's alone,
// else "veltrano-<uid>" in the temporary folder, made with mode 0700. Empty when neither is
// private (another user's folder, a link, or group or other access).
QString IpcPrivateFolder();
// The socket path of a server name in that folder; empty without a private folder.
QString IpcSocketPath(const QString& name);
// The user ID of the process at the other end of a connected local socket; -1 when unknown.
long IpcPeerUid(qintptr socketDescriptor);
// One request frame: code, size, the text and its terminating zero.
QByteArray IpcRequestFrame(DWORD code, const QByteArray& text);

class RIpcServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const RIpcMessage&)>;

    explicit RIpcServer(QObject* parent = nullptr);
    ~RIpcServer() override;

    // Listens on the socket of that name in the private folder. A socket left behind by a
    // program that ended is replaced; false while another server answers on it.
    bool Listen(const QString& name);
    // Listens at an explicit path (its folder's privacy is the caller's business).
    bool ListenAt(const QString& path);
    void Close();
    QString Path() const;

    // Called on the receiving thread after the request was answered; malformed requests and
    // requests of other users' processes never reach it.
    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    // Sends a message to the peer of a connection that is still open; false when it is gone.
    bool Send(quint64 connection, DWORD code, const QByteArray& text);
    bool IsConnected(quint64 connection) const;

private:
    struct RPeer;

    void OnNewConnection();
    void OnReadyRead(quint64 id);
    void Drop(quint64 id);
    // Queues bytes for the peer and writes what the socket takes now; false when it is gone.
    bool Write(RPeer& peer, const QByteArray& bytes);
    void OnWritable(quint64 id);

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_accept;
    QString m_path;
    std::map<quint64, std::unique_ptr<RPeer>> m_peers;
    quint64 m_nextId = 1;
    Handler m_handler;
};

// The sending side; blocking calls, usable on any thread without an event loop.
class RIpcClient {
public:
    RIpcClient();
    ~RIpcClient();
    RIpcClient(const RIpcClient&) = delete;
    RIpcClient& operator=(const RIpcClient&) = delete;

    // Connects to the server of that name in the private folder; false when none answers.
    bool Connect(const QString& name, int timeoutMs);
    bool ConnectAt(const QString& path, int timeoutMs);
    // Sends one request and waits for its answer; false when it was not delivered.
    bool Send(DWORD code, const QByteArray& text, int timeoutMs);
    // Sends bytes as they are and waits for an answer frame.
    bool SendRaw(const QByteArray& bytes, int timeoutMs);
    // The next message the server sends on this connection, or none within the time.
    std::optional<RIpcMessage> WaitForMessage(int timeoutMs);
    bool IsConnected() const;

private:
    // The next complete frame, or none within the time or on a malformed one.
    std::optional<RIpcMessage> ReadFrame(int timeoutMs);
    void Abort();

    int m_fd = -1;
    QByteArray m_buffer;
    // Messages that arrived while a request waited for its answer.
    std::deque<RIpcMessage> m_pending;
};
