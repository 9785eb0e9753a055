// Stored bodies read into their measurements, on workers where a body allows it.
#include "model/doxels/DoxBodyReaders.h"

#include "foundation/StrmTxt.h"
#include "model/doxels/SbvDoxTko.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <typeinfo>
#include <utility>

void ReadDoxBody(CSbvDox& dox, const QByteArray& body, int level, CRStrmStrIn& in)
{
    if (!body.isEmpty()) {
        in.SetText(body);
        dox.ReadProps(in, nullptr);
    }
    if (level != 0)
        dox.Recalc(level);
}

CRDoxBodyReaders::CRDoxBodyReaders() : m_in(std::make_unique<CRStrmStrIn>()) {}

CRDoxBodyReaders::~CRDoxBodyReaders() { Finish(); }

bool CRDoxBodyReaders::ReadsElsewhere(const CSbvDox& dox, const QByteArray& body)
{
    return !body.isEmpty() && typeid(dox) == typeid(CSbvDoxTko);
}

bool CRDoxBodyReaders::HasObject(const QByteArray& body)
{
    // An object in a body may be an extension instance, a multi-part measurement or a font,
    // whose readers use shared libraries of the program: those bodies are read by the thread
    // that gave them.
    return std::memchr(body.constData(), '{', size_t(body.size())) != nullptr;
}

void CRDoxBodyReaders::Read(CSbvDox& dox, QByteArray body, int level)
{
    if (!ReadsElsewhere(dox, body)) {
        ReadDoxBody(dox, body, level, *m_in);
        return;
    }
    m_batch.push_back({&dox, std::move(body), level});
    if (m_batch.size() < kBatch)
        return;
    if (m_workers.empty()) {
        const unsigned cores = std::thread::hardware_concurrency();
        // The walk keeps one core busy; more workers than three only wait for its rows.
        const unsigned workers = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 3u);
        for (unsigned i = 0; i < workers; ++i)
            m_workers.emplace_back([this] {
                CRStrmStrIn in;
                Work(in);
            });
    }
    Hand(std::exchange(m_batch, {}));
    m_batch.reserve(kBatch);
}

void CRDoxBodyReaders::Hand(RBatch batch)
{
    std::vector<std::unique_ptr<RBatch>> done;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::make_unique<RBatch>(std::move(batch)));
        done.swap(m_done);
    }
    m_ready.notify_one();
}

void CRDoxBodyReaders::Work(CRStrmStrIn& in)
{
    for (;;) {
        std::unique_ptr<RBatch> batch;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_ready.wait(lock, [this] { return !m_queue.empty() || m_closed; });
            if (m_queue.empty())
                return;
            batch = std::move(m_queue.front());
            m_queue.pop_front();
        }
        RBatch objects;
        for (RTask& task : *batch) {
            if (&in != m_in.get() && HasObject(task.body))
                objects.push_back(std::move(task));
            else
                ReadDoxBody(*task.dox, task.body, task.level, in);
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_done.push_back(std::move(batch));
        std::move(objects.begin(), objects.end(), std::back_inserter(m_objects));
    }
}

void CRDoxBodyReaders::Finish()
{
    if (m_workers.empty()) {
        for (RTask& task : m_batch)
            ReadDoxBody(*task.dox, task.body, task.level, *m_in);
        m_batch.clear();
        return;
    }
    if (!m_batch.empty())
        Hand(std::exchange(m_batch, {}));
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
    }
    m_ready.notify_all();
    // This thread reads what is left too, rather than wait.
    Work(*m_in);
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
    m_done.clear();
    for (RTask& task : m_objects)
        ReadDoxBody(*task.dox, task.body, task.level, *m_in);
    m_objects.clear();
    m_closed = false;
}
