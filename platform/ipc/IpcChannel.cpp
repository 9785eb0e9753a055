// The local-socket channel: private folder, peer check, frames, server and client.
#include "platform/ipc/IpcChannel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A peer that stops in the middle of a frame is dropped after this long.
constexpr int kPartialFrameMs = 10000;

bool IsPrivateFolder(const QByteArray& path)
{
    struct stat st {};
    if (lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

QByteArray Header(DWORD code, DWORD size)
{
    QByteArray bytes(kIpcHeaderSize, '\0');
    qToLittleEndian<quint32>(code, bytes.data());
    qToLittleEndian<quint32>(size, bytes.data() + 4);
    return bytes;
}

QByteArray AnswerFrame(quint32 result)
{
    QByteArray bytes = Header(0, 4);
    QByteArray value(4, '\0');
    qToLittleEndian<quint32>(result, value.data());
    return bytes + value;
}

// The frame at the start of the buffer: 1 taken (and removed), 0 incomplete, -1 malformed
// (larger than the cap).
int TakeFrame(QByteArray& buffer, DWORD& code, QByteArray& payload)
{
    if (buffer.size() < kIpcHeaderSize)
        return 0;
    code = qFromLittleEndian<quint32>(buffer.constData());
    const DWORD size = qFromLittleEndian<quint32>(buffer.constData() + 4);
    if (size > kIpcMaxPayload)
        return -1;
    if (buffer.size() < kIpcHeaderSize + qsizetype(size))
        return 0;
    payload = buffer.mid(kIpcHeaderSize, size);
    buffer.remove(0, kIpcHeaderSize + size);
    return 1;
}

// The text of a request payload: up to the first zero byte, which must lie inside it.
std::optional<QByteArray> RequestText(const QByteArray& payload)
{
    const qsizetype end = payload.indexOf('\0');
    if (end < 0)
        return std::nullopt;
    return payload.left(end);
}

}  // namespace

QString IpcPrivateFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateFolder(runtime))
        return QString::fromLocal8Bit(runtime);
    const QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/veltrano-" + QByteArray::number(geteuid());
    if (mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return IsPrivateFolder(folder) ? QFile::decodeName(folder) : QString();
}

QString IpcSocketPath(const QString& name)
{
    const QString folder = IpcPrivateFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

long IpcPeerUid(qintptr socketDescriptor)
{
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    if (socketDescriptor < 0 || getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return -1;
    return long(cred.uid);
}

QByteArray IpcRequestFrame(DWORD code, const QByteArray& text)
{
    QByteArray payload = text;
    payload.append('\0');
    return Header(code, DWORD(payload.size())) + payload;
}

struct RIpcServer::RPeer {
    QLocalSocket* socket = nullptr;  // owned through its Qt parent, the server object
    QByteArray buffer;
    QTimer partial;
};

RIpcServer::RIpcServer(QObject* parent) : QObject(parent) {}

RIpcServer::~RIpcServer() { Close(); }

bool RIpcServer::Listen(const QString& name)
{
    const QString path = IpcSocketPath(name);
    return !path.isEmpty() && ListenAt(path);
}

bool RIpcServer::ListenAt(const QString& path)
{
    Close();
    sockaddr_un addr{};
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || size_t(name.size()) >= sizeof(addr.sun_path))
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    const auto* where = reinterpret_cast<const sockaddr*>(&addr);
    // A live server must be recognised before its socket is replaced; one that refuses is a
    // socket left behind.
    struct stat st {};
    if (lstat(name.constData(), &st) == 0) {
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const bool live =
            probe >= 0 && (::connect(probe, where, sizeof(addr)) == 0 || errno == EAGAIN || errno == EINPROGRESS);
        if (probe >= 0)
            ::close(probe);
        if (live)
            return false;
        ::unlink(name.constData());
    }
    // The socket is the user's alone from its creation (on top of its private folder).
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::fchmod(fd, 0600) != 0 || ::bind(fd, where, sizeof(addr)) != 0) {
        ::close(fd);
        return false;
    }
    auto server = std::make_unique<QLocalServer>();
    if (::listen(fd, SOMAXCONN) != 0 || !server->listen(qintptr(fd))) {
        ::close(fd);
        ::unlink(name.constData());
        return false;
    }
    connect(server.get(), &QLocalServer::newConnection, this, &RIpcServer::OnNewConnection);
    m_server = std::move(server);
    return true;
}

void RIpcServer::Close()
{
    for (auto& [id, peer] : m_peers) {
        peer->socket->disconnect(this);
        peer->socket->abort();
        peer->socket->deleteLater();
    }
    m_peers.clear();
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
}

QString RIpcServer::Path() const { return m_server ? m_server->fullServerName() : QString(); }

void RIpcServer::OnNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        if (IpcPeerUid(socket->socketDescriptor()) != long(geteuid())) {
            // Another user's program: nothing it sends is read.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const quint64 id = m_nextId++;
        auto peer = std::make_unique<RPeer>();
        peer->socket = socket;
        peer->partial.setSingleShot(true);
        peer->partial.setInterval(kPartialFrameMs);
        connect(&peer->partial, &QTimer::timeout, this, [this, id] { Drop(id); });
        connect(socket, &QLocalSocket::readyRead, this, [this, id] { OnReadyRead(id); });
        connect(socket, &QLocalSocket::disconnected, this, [this, id] { Drop(id); });
        m_peers.emplace(id, std::move(peer));
        if (socket->bytesAvailable() > 0)
            OnReadyRead(id);
    }
}

void RIpcServer::OnReadyRead(quint64 id)
{
    auto it = m_peers.find(id);
    if (it == m_peers.end())
        return;
    RPeer& peer = *it->second;
    peer.buffer += peer.socket->readAll();
    std::vector<RIpcMessage> received;
    for (;;) {
        DWORD code = 0;
        QByteArray payload;
        const int taken = TakeFrame(peer.buffer, code, payload);
        if (taken < 0) {
            Drop(id);
            return;
        }
        if (taken == 0)
            break;
        if (code == 0)
            continue;
        // The sender waits for the answer only; the work happens after it is released.
        peer.socket->write(AnswerFrame(0));
        if (std::optional<QByteArray> text = RequestText(payload))
            received.push_back({code, *text, id});
    }
    peer.socket->flush();
    if (peer.buffer.isEmpty())
        peer.partial.stop();
    else if (!peer.partial.isActive())
        peer.partial.start();
    for (const RIpcMessage& message : received) {
        if (m_handler)
            m_handler(message);
    }
}

void RIpcServer::Drop(quint64 id)
{
    auto it = m_peers.find(id);
    if (it == m_peers.end())
        return;
    std::unique_ptr<RPeer> peer = std::move(it->second);
    m_peers.erase(it);
    peer->socket->disconnect(this);
    peer->socket->abort();
    peer->socket->deleteLater();
}

bool RIpcServer::Send(quint64 connection, DWORD code, const QByteArray& text)
{
    auto it = m_peers.find(connection);
    if (code == 0 || it == m_peers.end() || it->second->socket->state() != QLocalSocket::ConnectedState)
        return false;
    QLocalSocket* socket = it->second->socket;
    if (socket->write(IpcRequestFrame(code, text)) < 0)
        return false;
    socket->flush();
    return true;
}

bool RIpcServer::IsConnected(quint64 connection) const
{
    auto it = m_peers.find(connection);
    return it != m_peers.end() && it->second->socket->state() == QLocalSocket::ConnectedState;
}

RIpcClient::RIpcClient() : m_socket(std::make_unique<QLocalSocket>()) {}

RIpcClient::~RIpcClient() = default;

bool RIpcClient::Connect(const QString& name, int timeoutMs)
{
    const QString path = IpcSocketPath(name);
    return !path.isEmpty() && ConnectAt(path, timeoutMs);
}

bool RIpcClient::ConnectAt(const QString& path, int timeoutMs)
{
    m_socket->abort();
    m_buffer.clear();
    m_socket->connectToServer(path);
    return m_socket->waitForConnected(timeoutMs);
}

bool RIpcClient::IsConnected() const { return m_socket->state() == QLocalSocket::ConnectedState; }

bool RIpcClient::Send(DWORD code, const QByteArray& text, int timeoutMs)
{
    if (code == 0 || text.size() + 1 > qsizetype(kIpcMaxPayload))
        return false;
    return SendRaw(IpcRequestFrame(code, text), timeoutMs);
}

bool RIpcClient::SendRaw(const QByteArray& bytes, int timeoutMs)
{
    if (!IsConnected() || m_socket->write(bytes) != bytes.size())
        return false;
    QElapsedTimer clock;
    clock.start();
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(int(std::max<qint64>(1, timeoutMs - clock.elapsed()))))
            return false;
    }
    for (;;) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        std::optional<RIpcMessage> frame = ReadFrame(int(left));
        if (!frame)
            return false;
        if (frame->code == 0)
            return true;
        m_pending.push_back(std::move(*frame));
    }
}

std::optional<RIpcMessage> RIpcClient::WaitForMessage(int timeoutMs)
{
    if (!m_pending.empty()) {
        RIpcMessage message = std::move(m_pending.front());
        m_pending.pop_front();
        return message;
    }
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return std::nullopt;
        std::optional<RIpcMessage> frame = ReadFrame(int(left));
        if (!frame)
            return std::nullopt;
        if (frame->code != 0)
            return frame;
    }
}

std::optional<RIpcMessage> RIpcClient::ReadFrame(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        DWORD code = 0;
        QByteArray payload;
        const int taken = TakeFrame(m_buffer, code, payload);
        if (taken < 0) {
            m_socket->abort();
            return std::nullopt;
        }
        if (taken > 0) {
            if (code == 0)
                return RIpcMessage{0, payload, 0};
            if (std::optional<QByteArray> text = RequestText(payload))
                return RIpcMessage{code, *text, 0};
            continue;
        }
        // An event loop of the thread may have read bytes into the socket already; waiting
        // would not see them.
        if (m_socket->bytesAvailable() > 0) {
            m_buffer += m_socket->readAll();
            continue;
        }
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || !m_socket->waitForReadyRead(int(left)))
            return std::nullopt;
        m_buffer += m_socket->readAll();
    }
}
