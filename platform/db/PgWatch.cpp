// The watch of a server connection's socket.
#include "platform/db/PgWatch.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

// The socket's event fires once and waits for Rearm, so the thread never spins on data that
// is waiting to be read.
constexpr std::uint32_t kSocketEvents = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;

}  // namespace

CRPgWatch::CRPgWatch()
{
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = m_wake;
    if (m_epoll < 0 || m_wake < 0 || ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &ev) != 0)
        return;
    m_thread = std::thread([this] { Run(); });
}

CRPgWatch::~CRPgWatch()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        (void)!::write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    if (m_wake >= 0)
        ::close(m_wake);
    if (m_epoll >= 0)
        ::close(m_epoll);
}

void CRPgWatch::Run()
{
    for (;;) {
        epoll_event events[2];
        const int n = ::epoll_wait(m_epoll, events, 2, -1);
        if (n < 0 && errno != EINTR)
            return;
        for (int i = 0; i < n; ++i) {
            if (events[i].data.fd == m_wake)
                return;
            m_arrived.store(true, std::memory_order_release);
        }
    }
}

void CRPgWatch::Watch(int socket)
{
    m_arrived.store(true, std::memory_order_release);
    if (!m_thread.joinable())
        return;
    // The earlier socket was closed with its connection, which took it out of the set.
    m_socket = socket;
    epoll_event ev{};
    ev.events = kSocketEvents;
    ev.data.fd = socket;
    if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, socket, &ev) != 0)
        ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, socket, &ev);
}

void CRPgWatch::Clear()
{
    if (m_thread.joinable())
        m_arrived.store(false, std::memory_order_release);
}

void CRPgWatch::Rearm()
{
    if (!m_thread.joinable() || m_socket < 0)
        return;
    epoll_event ev{};
    ev.events = kSocketEvents;
    ev.data.fd = m_socket;
    // Data that came while it was read makes the event fire again at once.
    if (::epoll_ctl(m_epoll, EPOLL_CTL_MOD, m_socket, &ev) != 0)
        m_arrived.store(true, std::memory_order_release);
}
