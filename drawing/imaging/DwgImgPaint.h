// How an image back end paints its page, which the drawing model leaves to the display: the
// source rectangle drawn into a painter at once or through a rendering a worker makes, and the
// unscaled blit of a page bitmap that the raster back ends paint with.
#pragma once

#include "platform/wintypes.h"

#include <memory>

class CRPageDib;
class QPainter;
class RDwgImg;

// A rendering of a back end's page that a worker thread makes without the back end: the job
// holds what it needs (a document of its own, or the page's pixels, which no one changes).
class RDwgImgJob {
public:
    virtual ~RDwgImgJob();
    // On the worker; the job is handed back to the back end that made it.
    virtual void Run() = 0;
    // The finished rendering into the destination as the back end's Draw would show it; false
    // when it failed.
    virtual bool Draw(QPainter& dc, const RECT& dest) const = 0;
};

class RDwgImgPaint {
public:
    virtual ~RDwgImgPaint();

    // The source rectangle (RDwgImg::SetSrcRect) into the destination (device pixels); a flag
    // other than 0 lets a back end use its cached rendering. False when nothing could be drawn.
    virtual bool Draw(QPainter& dc, const RECT& dest, int flag) = 0;
    virtual bool StretchDraw(QPainter& dc, const RECT& dest, const RECT& src, DWORD rop) = 0;

    // Showing the source rectangle in the destination with Draw (flag 1) would render so much
    // that a window should have it made off the interface thread.
    virtual bool IsDrawSlow(const RECT& dest, const RECT& src) const;
    // That rendering as a job for a worker; none when the back end draws it at once.
    virtual std::unique_ptr<RDwgImgJob> MakeDrawJob(const RECT& dest, const RECT& src);
    // A finished job of this back end becomes its cached rendering, so that Draw of the same
    // rectangles shows it at once; nothing when the page, its rotation or enhancement changed
    // since the job was made.
    virtual void AdoptDrawJob(RDwgImgJob& job);
};

// The painting of a drawing's image back end; null without one, or for a back end that does not
// paint.
RDwgImgPaint* GetImgPaint(RDwgImg* img);

// Copies the bitmap's lower-left dest.Width() × dest.Height() pixels unscaled to the
// rectangle's top-left corner.
bool BlitDib(QPainter& dc, const CRPageDib& dib, const RECT& dest);
