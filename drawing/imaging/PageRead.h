// A page of a raster file read on a worker thread, so that turning to a large page never holds
// the window: the reader fills a page bitmap and its quarter copy from a file handle of its own.
#pragma once

#include "model/drawing/PageDib.h"

#include <atomic>
#include <functional>
#include <thread>

class CRPageRead {
public:
    // Fills the page (and the quarter copy of a bilevel page); false when the file fails.
    using RReader = std::function<bool(CRPageDib& page, CRPageDib& quarter)>;

    explicit CRPageRead(RReader reader);
    // Waits for the worker.
    ~CRPageRead();
    CRPageRead(const CRPageRead&) = delete;
    CRPageRead& operator=(const CRPageRead&) = delete;

    bool IsDone() const { return m_done.load(std::memory_order_acquire); }
    // Waits for the worker and hands over what it read; false when the reading failed.
    bool Take(CRPageDib& page, CRPageDib& quarter);

private:
    RReader m_reader;
    CRPageDib m_page;
    CRPageDib m_quarter;
    bool m_ok = false;
    std::atomic<bool> m_done{false};
    std::thread m_worker;  // last: it starts once the members it writes exist
};
