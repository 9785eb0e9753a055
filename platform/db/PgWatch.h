// Tells, without a system call, whether anything arrived on a connection's socket: a thread of
// its own waits on the socket and raises a flag. A walk can so look for the server's change
// notices before every record at the price of reading a flag.
#pragma once

#include <atomic>
#include <thread>

class CRPgWatch {
public:
    CRPgWatch();
    ~CRPgWatch();
    CRPgWatch(const CRPgWatch&) = delete;
    CRPgWatch& operator=(const CRPgWatch&) = delete;

    // Watches this socket from now on (a new connection's); counts as arrived.
    void Watch(int socket);
    // Whether something may have arrived since Clear. Without a watching thread always.
    bool Arrived() const { return m_arrived.load(std::memory_order_acquire); }
    // Before reading what arrived; the watch goes on when Rearm follows the reading.
    void Clear();
    void Rearm();

private:
    void Run();

    int m_epoll = -1;
    int m_wake = -1;
    int m_socket = -1;
    std::atomic<bool> m_arrived{true};
    std::thread m_thread;
};
