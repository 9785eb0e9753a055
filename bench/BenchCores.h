// Benchmarks that compare two cores with all of them: the process runs on the first `cores`
// processors it may use (0: all of them) while the object lives.
#pragma once

#include <sched.h>

namespace bench {

class RCores {
public:
    explicit RCores(int cores)
    {
        sched_getaffinity(0, sizeof(m_all), &m_all);
        m_count = CPU_COUNT(&m_all);
        if (cores <= 0)
            return;
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu) {
            if (CPU_ISSET(cpu, &m_all)) {
                CPU_SET(cpu, &some);
                ++taken;
            }
        }
        // Every thread: the ones started later inherit the mask of the thread that starts them.
        sched_setaffinity(0, sizeof(some), &some);
        m_count = CPU_COUNT(&some);
    }
    ~RCores() { sched_setaffinity(0, sizeof(m_all), &m_all); }
    RCores(const RCores&) = delete;
    RCores& operator=(const RCores&) = delete;
    // The processors the process may use now.
    int Count() const { return m_count; }

private:
    cpu_set_t m_all;
    int m_count = 1;
};

}  // namespace bench
