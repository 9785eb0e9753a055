// The worker that reads one page.
#include "drawing/imaging/PageRead.h"

// Starts the reader on its own thread at construction; m_page, m_quarter and m_ok belong to that
// thread until it is joined, so Take and the destructor join first.
CRPageRead::CRPageRead(RReader reader)
    : m_reader(std::move(reader)), m_worker([this] {
          m_ok = m_reader(m_page, m_quarter);
          m_done.store(true, std::memory_order_release);
      })
{
}

CRPageRead::~CRPageRead()
{
    if (m_worker.joinable())
        m_worker.join();
}

bool CRPageRead::Take(CRPageDib& page, CRPageDib& quarter)
{
    if (m_worker.joinable())
        m_worker.join();
    page = std::move(m_page);
    quarter = std::move(m_quarter);
    return m_ok;
}
