// Measurements' stored bodies read into them, on worker threads while their rows are still being
// walked where a body allows it: a takeoff body of plain properties (no object in it) touches
// nothing but its own measurement and the reading thread's own trace records; every other body
// is read by the thread that gave it.
#pragma once

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CRStrmStrIn;
class CSbvDox;

// Reads the body into the measurement (nothing for an empty body), then recalculates it at the
// level (0: not at all), as a row is read. The reader is reused from body to body.
void ReadDoxBody(CSbvDox& dox, const QByteArray& body, int level, CRStrmStrIn& in);

class CRDoxBodyReaders {
public:
    CRDoxBodyReaders();
    // Finishes.
    ~CRDoxBodyReaders();
    CRDoxBodyReaders(const CRDoxBodyReaders&) = delete;
    CRDoxBodyReaders& operator=(const CRDoxBodyReaders&) = delete;

    // ReadDoxBody now or on a worker: the measurement must stay where it is, untouched, until
    // Finish returns.
    void Read(CSbvDox& dox, QByteArray body, int level);
    // Every body given is read, the workers joined.
    void Finish();

    // Bodies handed to a worker at a time; a walk of fewer rows starts no thread.
    static constexpr size_t kBatch = 256;

private:
    struct RTask {
        CSbvDox* dox;
        QByteArray body;
        int level;
    };
    using RBatch = std::vector<RTask>;

    static bool ReadsElsewhere(const CSbvDox& dox, const QByteArray& body);
    static bool HasObject(const QByteArray& body);
    void Hand(RBatch batch);
    // Reads batches until none is left and no more will come; a worker (another reader than
    // m_in) leaves the bodies with objects to m_objects.
    void Work(CRStrmStrIn& in);

    std::unique_ptr<CRStrmStrIn> m_in;  // for the bodies read at once
    RBatch m_batch;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::unique_ptr<RBatch>> m_queue;
    // Batches read, freed by the thread that made their bodies when it hands the next: a
    // worker freeing them would wait for that thread's heap.
    std::vector<std::unique_ptr<RBatch>> m_done;
    // Bodies the workers left to this thread, read once they are joined.
    RBatch m_objects;
    bool m_closed = false;
    std::vector<std::thread> m_workers;
};
