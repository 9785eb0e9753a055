// One drawing page loaded at a pattern's resolution as the one-bit image the searches scan,
// shared by the searches of that page and converted once into a cache file.
#pragma once

#include "model/drawing/PageDib.h"
#include "model/search/PSrchImage.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class CPSrchDwgSrch;
class CPSrchPatDef;
class RDwgImg;

// What the page needs of its drawing record, read on the interface thread when it is made.
struct RPSrchPageInfo {
    QString drawingId;
    int page = 0;
    int dpiX = 0, dpiY = 0;  // the pattern's
    QString path;            // the drawing file; empty when the record is gone
    int rotCode = 0;         // quarter turns of the page as shown
    QString cacheFolder;     // the project's temporary folder
    int threshold = 68;      // "GrayCvt/PSrch"
};

class CPSrchDwgPg {
public:
    enum : int { NotLoaded = 0, Loading = 1, Loaded = 2, Failed = 3 };

    explicit CPSrchDwgPg(RPSrchPageInfo info);
    ~CPSrchDwgPg();
    CPSrchDwgPg(const CPSrchDwgPg&) = delete;
    CPSrchDwgPg& operator=(const CPSrchDwgPg&) = delete;

    bool Matches(const CPSrchDwgSrch& search, const CPSrchPatDef& pattern) const;
    void AddRef() { ++m_users; }
    // One user less; the release time is now.
    void Release();
    int GetUsers() const { return m_users; }
    std::int64_t GetReleaseTime() const { return m_releaseTime; }

    // Loads when not loaded, waits while another thread loads; false when the page failed, with
    // its text in GetError.
    bool Load();
    bool IsLoaded() const { return m_state == Loaded; }
    int GetState() const { return m_state; }
    void Unload();

    const RPSrchImage& GetImage() const { return m_image; }
    const RPSrchPageInfo& GetInfo() const { return m_info; }
    int GetRotCode() const { return m_info.rotCode; }
    // The page's own resolution, as the back end gives it.
    int GetPageResX() const { return m_pageResX; }
    int GetPageResY() const { return m_pageResY; }
    QString GetError() const;
    // "PSrchCacheDwg%sPg%dBlk%dX%dY%d.psrch" in the cache folder.
    QString GetCachePath() const;

private:
    bool LoadImage();
    bool UseOwn(RDwgImg& img);

    RPSrchPageInfo m_info;
    mutable std::mutex m_mutex;
    std::condition_variable m_loaded;
    std::atomic<int> m_state{NotLoaded};
    std::atomic<int> m_users{0};
    std::atomic<std::int64_t> m_releaseTime{0};
    int m_pageResX = 0, m_pageResY = 0;
    QString m_error;
    std::unique_ptr<RDwgImg> m_opened;
    CRPageDib m_converted;
    RPSrchImage m_image;
};
