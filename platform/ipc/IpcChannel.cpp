// The local-socket channel: private folder, peer check, frames, server and client.
#include "platform/ipc/IpcChannel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// A peer that stops in the middle of a frame is dropped after this long.
constexpr int kPartialFrameMs = 10000;

// Programs of one user exchange length-prefixed frames over a local stream socket that lies in a
// folder closed to others. The server is driven by socket notifiers: it accepts a peer, checks its
// user, gathers bytes in the peer's buffer, cuts whole frames from it, answers the requests and
// then hands them to the handler. Peers live in a map under a number, and callbacks look them up
// by it, so an event for a dropped peer finds nothing. The client needs no event loop: it polls
// with a time limit, and sending reads frames until the answer comes, setting other messages aside
// for WaitForMessage.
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
    // An answer is 12 bytes: code 0, size 4 and the result.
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
    // The size is judged as soon as the header is there, so an oversized frame is refused without
    // gathering its payload.
    if (size > kIpcMaxPayload)
        return -1;
    // Nothing is removed until the whole frame is present. A 20-byte buffer whose first frame has
    // a 5-byte payload gives up 13 bytes; the remaining 7 are less than a header and wait for
    // more.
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

// The socket address of a path; false when it does not fit.
bool SocketAddress(const QString& path, sockaddr_un& addr)
{
    addr = {};
    const QByteArray name = QFile::encodeName(path);
    // A name as long as the field is refused too, because one byte must remain for the terminating
    // zero, which the cleared structure supplies.
    if (name.isEmpty() || size_t(name.size()) >= sizeof(addr.sun_path))
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    return true;
}

// Waits for the events on the socket for at most the time; false on a time-out.
bool WaitFor(int fd, short events, qint64 timeoutMs)
{
    pollfd one{fd, events, 0};
    for (;;) {
        // poll takes a negative time as no limit, so time already used up is raised to 0 and
        // becomes a single check.
        const int ready = ::poll(&one, 1, int(std::clamp<qint64>(timeoutMs, 0, 1 << 30)));
        // A socket error or hang-up also counts as ready; the caller learns of it from its next
        // send or recv.
        if (ready >= 0)
            return ready > 0;
        if (errno != EINTR)
            return false;
    }
}

// What the socket holds now, appended: false when the other end closed or the socket failed.
bool ReadAvailable(int fd, QByteArray& into)
{
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            into.append(chunk, qsizetype(got));
            continue;
        }
        // On a stream socket zero bytes mean an orderly close. Bytes appended earlier in this call
        // stay in the buffer, so callers look at it even when the result is false.
        if (got == 0)
            return false;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

}  // namespace

QString IpcPrivateFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && IsPrivateFolder(runtime))
        return QString::fromLocal8Bit(runtime);
    const QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/veltrano-" + QByteArray::number(geteuid());
    // A folder that exists already is accepted here and judged below. The check uses lstat, so a
    // link in its place does not pass as a folder.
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
    // The kernel supplies these credentials for the connection; they are not something the peer
    // writes into the stream.
    if (socketDescriptor < 0 || getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return -1;
    return long(cred.uid);
}

QByteArray IpcRequestFrame(DWORD code, const QByteArray& text)
{
    // The terminating zero counts in the size: the text "ab" gives a size field of 3 and a frame
    // of 11 bytes.
    QByteArray payload = text;
    payload.append('\0');
    return Header(code, DWORD(payload.size())) + payload;
}

struct RIpcServer::RPeer {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> readable, writable;
    QByteArray buffer;   // bytes read that make no whole frame yet
    QByteArray out;      // bytes the socket did not take yet
    QTimer partial;

    ~RPeer()
    {
        // The notifiers go before the descriptor is closed, since they must not watch a number the
        // system may hand out again.
        readable.reset();
        writable.reset();
        if (fd >= 0)
            ::close(fd);
    }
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
    // Listening again first ends the former socket and its connections, even if the new path then
    // fails.
    Close();
    sockaddr_un addr{};
    if (!SocketAddress(path, addr))
        return false;
    const auto* where = reinterpret_cast<const sockaddr*>(&addr);
    // A live server must be recognised before its socket is replaced; one that refuses is a
    // socket left behind.
    struct stat st {};
    if (lstat(addr.sun_path, &st) == 0) {
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // EAGAIN means the backlog is full, which takes a listening server, so it counts as live
        // just as a completed connect does.
        const bool live =
            probe >= 0 && (::connect(probe, where, sizeof(addr)) == 0 || errno == EAGAIN || errno == EINPROGRESS);
        if (probe >= 0)
            ::close(probe);
        if (live)
            return false;
        ::unlink(addr.sun_path);
    }
    // The socket is the user's alone from its creation (on top of its private folder).
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The mode is set before bind so that the socket file is created with it; a change afterwards
    // would leave a moment with wider access.
    if (::fchmod(fd, 0600) != 0 || ::bind(fd, where, sizeof(addr)) != 0) {
        ::close(fd);
        return false;
    }
    if (::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        ::unlink(addr.sun_path);
        return false;
    }
    // The members are set after the last step that can fail. Until then m_fd is -1, so Close does
    // not unlink a path that belongs to another server.
    m_fd = fd;
    m_path = path;
    m_accept = std::make_unique<QSocketNotifier>(qintptr(fd), QSocketNotifier::Read);
    connect(m_accept.get(), &QSocketNotifier::activated, this, &RIpcServer::OnNewConnection);
    return true;
}

void RIpcServer::Close()
{
    // Destroying the peers closes their connections at once, without sending what is still queued
    // for them.
    m_peers.clear();
    if (m_fd >= 0) {
        m_accept.reset();
        ::close(m_fd);
        m_fd = -1;
        // The socket goes with its server.
        ::unlink(QFile::encodeName(m_path).constData());
        m_path.clear();
    }
}

QString RIpcServer::Path() const { return m_path; }

void RIpcServer::OnNewConnection()
{
    // One activation may stand for several waiting connections, so they are accepted until accept4
    // has no more to give.
    for (;;) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // A peer whose user cannot be determined gives -1 and is refused as well.
        if (IpcPeerUid(fd) != long(geteuid())) {
            // Another user's program: nothing it sends is read.
            ::close(fd);
            continue;
        }
        // The counter is not reset by Close, so a connection number kept from before cannot come
        // to mean a later peer.
        const quint64 id = m_nextId++;
        auto peer = std::make_unique<RPeer>();
        peer->fd = fd;
        peer->partial.setSingleShot(true);
        peer->partial.setInterval(kPartialFrameMs);
        // The callbacks hold the number and not the peer's address, so they stay harmless after
        // the peer is dropped.
        connect(&peer->partial, &QTimer::timeout, this, [this, id] { Drop(id); });
        peer->readable = std::make_unique<QSocketNotifier>(qintptr(fd), QSocketNotifier::Read);
        connect(peer->readable.get(), &QSocketNotifier::activated, this, [this, id] { OnReadyRead(id); });
        peer->writable = std::make_unique<QSocketNotifier>(qintptr(fd), QSocketNotifier::Write);
        // A socket can nearly always take data, so this notifier would fire without pause; Write
        // turns it on only while bytes are left over.
        peer->writable->setEnabled(false);
        connect(peer->writable.get(), &QSocketNotifier::activated, this, [this, id] { OnWritable(id); });
        m_peers.emplace(id, std::move(peer));
        // The request may have arrived together with the connection. The peer is already in the
        // map here, as OnReadyRead finds it by its number.
        OnReadyRead(id);
    }
}

void RIpcServer::OnReadyRead(quint64 id)
{
    auto it = m_peers.find(id);
    if (it == m_peers.end())
        return;
    RPeer& peer = *it->second;
    const bool open = ReadAvailable(peer.fd, peer.buffer);
    // Messages are collected first and handled last: a handler may call Send, which can drop this
    // peer while the loop still uses its buffer.
    std::vector<RIpcMessage> received;
    bool gone = !open;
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
        // Code 0 marks an answer. The server waits for none, and answering it would be one reply
        // too many.
        if (code == 0)
            continue;
        // The sender waits for the answer only; the work happens after it is released.
        if (!Write(peer, AnswerFrame(0)))
            gone = true;
        // A request without a zero byte has been answered like the others, but goes no further.
        if (std::optional<QByteArray> text = RequestText(payload))
            received.push_back({code, *text, id});
    }
    // The timer runs while leftover bytes wait and is not restarted by new ones. If a frame begins
    // at 0 s and a few more bytes at 9 s still leave it incomplete, the peer is dropped at 10 s.
    if (peer.buffer.isEmpty())
        peer.partial.stop();
    else if (!peer.partial.isActive())
        peer.partial.start();
    // A peer that closed is dropped after what it sent before is handled.
    if (gone)
        Drop(id);
    // A peer that closed has left the map by now, so a handler that replies to it gets false from
    // Send.
    for (const RIpcMessage& message : received) {
        if (m_handler)
            m_handler(message);
    }
}

bool RIpcServer::Write(RPeer& peer, const QByteArray& bytes)
{
    // New bytes go behind those still queued, which keeps frames whole and in order. If 100 bytes
    // are queued and the socket takes 60, the other 40 wait for OnWritable, which calls this again
    // with nothing to add.
    peer.out += bytes;
    while (!peer.out.isEmpty()) {
        const ssize_t sent = ::send(peer.fd, peer.out.constData(), size_t(peer.out.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            peer.out.remove(0, qsizetype(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // The peer stays in the map after a failure; removing it is left to the caller, who may
        // still be using it.
        return false;
    }
    peer.writable->setEnabled(!peer.out.isEmpty());
    return true;
}

void RIpcServer::OnWritable(quint64 id)
{
    auto it = m_peers.find(id);
    if (it != m_peers.end() && !Write(*it->second, {}))
        Drop(id);
}

void RIpcServer::Drop(quint64 id)
{
    auto it = m_peers.find(id);
    if (it == m_peers.end())
        return;
    // Its notifier or timer may be the one being handled: the peer goes once the event is
    // over, even when the server goes first.
    RPeer* peer = it->second.release();
    // From here the number is unknown to Send and IsConnected, although the descriptor stays open
    // until the delayed delete.
    m_peers.erase(it);
    peer->readable->setEnabled(false);
    peer->writable->setEnabled(false);
    peer->partial.stop();
    // The call holds the peer alone and nothing of the server, so it works after the server is
    // destroyed.
    QTimer::singleShot(0, [peer] { delete peer; });
}

bool RIpcServer::Send(quint64 connection, DWORD code, const QByteArray& text)
{
    auto it = m_peers.find(connection);
    if (code == 0 || it == m_peers.end())
        return false;
    // True means that the bytes were sent or queued, not that the peer has read them.
    if (!Write(*it->second, IpcRequestFrame(code, text))) {
        Drop(connection);
        return false;
    }
    return true;
}

bool RIpcServer::IsConnected(quint64 connection) const { return m_peers.count(connection) != 0; }

RIpcClient::RIpcClient() = default;

RIpcClient::~RIpcClient() { Abort(); }

void RIpcClient::Abort()
{
    // Received bytes and set-aside messages are left alone, so WaitForMessage can still hand them
    // out after the connection has ended.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool RIpcClient::Connect(const QString& name, int timeoutMs)
{
    const QString path = IpcSocketPath(name);
    return !path.isEmpty() && ConnectAt(path, timeoutMs);
}

bool RIpcClient::ConnectAt(const QString& path, int timeoutMs)
{
    Abort();
    // Half a frame from a former connection would shift the frame borders of the new one.
    m_buffer.clear();
    sockaddr_un addr{};
    if (!SocketAddress(path, addr))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    QElapsedTimer clock;
    clock.start();
    // A full backlog refuses for now: the server may take the connection within the time.
    while (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
        if (errno != EAGAIN && errno != EINTR) {
            ::close(fd);
            return false;
        }
        // The time is checked after an attempt, so even a limit of 0 makes one try.
        if (clock.elapsed() >= timeoutMs) {
            ::close(fd);
            return false;
        }
        WaitFor(fd, POLLOUT, 5);
    }
    m_fd = fd;
    return true;
}

bool RIpcClient::IsConnected() const { return m_fd >= 0; }

bool RIpcClient::Send(DWORD code, const QByteArray& text, int timeoutMs)
{
    // The added 1 is the terminating zero, so the longest text is 65535 bytes. Code 0 is refused
    // because the receiver would take it for an answer.
    if (code == 0 || text.size() + 1 > qsizetype(kIpcMaxPayload))
        return false;
    return SendRaw(IpcRequestFrame(code, text), timeoutMs);
}

bool RIpcClient::SendRaw(const QByteArray& bytes, int timeoutMs)
{
    if (!IsConnected())
        return false;
    QElapsedTimer clock;
    clock.start();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = ::send(m_fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL | MSG_DONTWAIT);
        // The socket may take part of the bytes; sending goes on from where it stopped.
        if (sent > 0) {
            done += qsizetype(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            WaitFor(m_fd, POLLOUT, timeoutMs - clock.elapsed()))
            continue;
        return false;
    }
    for (;;) {
        // Sending and waiting share one time limit: of 1000 ms, 300 spent on sending leave 700 for
        // the answer.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        std::optional<RIpcMessage> frame = ReadFrame(int(left));
        if (!frame)
            return false;
        // A frame of code 0 is itself the proof of delivery; its result value is not looked at.
        if (frame->code == 0)
            return true;
        // A message of the server's own may come before the answer. It is kept in order of arrival
        // for WaitForMessage.
        m_pending.push_back(std::move(*frame));
    }
}

std::optional<RIpcMessage> RIpcClient::WaitForMessage(int timeoutMs)
{
    // Messages set aside are older than anything still to be read, so they go first, even with no
    // time left or a closed connection.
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
        // Answers are passed over here, and the wait goes on with the time that remains.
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
        // After a malformed header the start of the next frame cannot be found, so the connection
        // is given up.
        if (taken < 0) {
            Abort();
            return std::nullopt;
        }
        if (taken > 0) {
            if (code == 0)
                return RIpcMessage{0, payload, 0};
            // A message without a zero byte is skipped, and the search goes on with the next
            // frame.
            if (std::optional<QByteArray> text = RequestText(payload))
                return RIpcMessage{code, *text, 0};
            continue;
        }
        // Checked after the buffer, so whole frames received before a close are still returned; an
        // incomplete one can no longer be finished.
        if (m_fd < 0)
            return std::nullopt;
        // Bytes already waiting are taken before any wait.
        const qsizetype before = m_buffer.size();
        if (!ReadAvailable(m_fd, m_buffer)) {
            // The server closed: what it sent before still counts.
            Abort();
            if (m_buffer.size() > before)
                continue;
            return std::nullopt;
        }
        // New bytes are tried as a frame before the time is checked, so a message that has already
        // arrived is not lost to a short limit.
        if (m_buffer.size() > before)
            continue;
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || !WaitFor(m_fd, POLLIN, left))
            return std::nullopt;
    }
}
