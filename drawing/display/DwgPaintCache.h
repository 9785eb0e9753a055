// The painting cache of a drawing window. The page layer (the page on its desk, the frames, the
// doxels that neither the edit nor the selection takes, the legend and highlights) is kept as a
// picture of the window, so that a repaint for a cursor, a rubber band, a selection or a dialog
// only copies it and paints the overlay over it; the drawing's change log says which parts to
// paint again. When a zoom step, a scroll or a page change would take long to paint, the kept
// picture is shown moved and scaled at once and the sharp one follows: the page's rendering
// from a worker thread, then the doxels painted in short steps between the window's events.
#pragma once

#include "drawing/display/DwgPainter.h"
#include "platform/wintypes.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>

#include <memory>
#include <vector>

class CRDwgRenderWorker;
class CRDwgVwMap;
class CSorbelDwg;
class QPainter;
class QTimer;

class CRDwgPaintCache : public QObject {
    Q_OBJECT
public:
    CRDwgPaintCache();
    // Joins the worker.
    ~CRDwgPaintCache() override;
    CRDwgPaintCache(const CRDwgPaintCache&) = delete;
    CRDwgPaintCache& operator=(const CRDwgPaintCache&) = delete;

    // Paints the window rectangle: the page layer from the picture kept (made or mended as
    // needed), then the overlay with the window's tool. The view is the window's own, the client
    // its size; the view must outlive the cache (the sharp picture follows it).
    void Paint(QPainter& dc, const CRDwgVwMap& view, const RECT& rect, QSize client,
               const RDwgToolArt* tool = nullptr);
    // The picture shown is the sharp one: nothing is rendered or painted for it any more.
    bool IsSharp() const;
    // Forgets every picture (another drawing or none is shown).
    void Clear();

signals:
    // The sharp picture is ready: the window repaints.
    void sharpened();

private:
    // Everything the page layer's picture depends on besides the drawing's change log.
    struct RKey {
        CSorbelDwg* dwg = nullptr;
        quint64 imgGeneration = 0;
        int page = 0;
        int rotation = 0;
        int enhMode = 0;
        int enhLevel = 0;
        quint64 prefsGeneration = 0;
        QFont font;
        int devX = 0;
        int devY = 0;
        qreal pixelRatio = 1;  // device pixels per window pixel of the screen shown on
        QSize client;
        double ratioX = 1;
        double ratioY = 1;
        POINT origin{};

        // The same page in the same state, whatever the view.
        bool SamePage(const RKey& other) const;
        bool SameView(const RKey& other) const;
    };
    struct RPicture {
        QImage layer;  // the page layer as the window shows it
        RKey key;
        quint64 rev = 0;     // the change log's revision the picture shows
        bool sharp = false;  // false: moved or scaled from another picture
        // The doxels painted in the layer: the window rectangles their painting may cover.
        QHash<quint64, RECT> painted;
    };
    struct RSharp;
    class RBusy;

    RKey KeyOf(CSorbelDwg& dwg, const CRDwgVwMap& view, QSize client, const QPainter& dc) const;
    // The front picture made to show the key.
    void Bring(CSorbelDwg& dwg, const CRDwgVwMap& view, const RKey& key);
    void RenderNow(CSorbelDwg& dwg, const CRDwgVwMap& view, const RKey& key);
    // Paints again the parts the changes touch; false when that is most of the window.
    bool Mend(CSorbelDwg& dwg, const CRDwgVwMap& view, quint64 rev);
    // Whether painting the key's picture now would hold the window too long.
    bool IsSlow(CSorbelDwg& dwg, const CRDwgVwMap& view, const RKey& key) const;
    // The picture moved and scaled to the key's view.
    RPicture Moved(const RPicture& from, const RKey& key);
    // The first picture of another page: the one kept of it, else its white paper.
    RPicture FirstOfPage(CSorbelDwg& dwg, const CRDwgVwMap& view, const RKey& key);
    void KeepPage(RPicture picture);
    // The spare picture buffer when it has the key's size, else a new one: a frame makes no
    // pages of memory anew.
    QImage TakeBuffer(const RKey& key);
    void SetFront(RPicture picture);

    void StartSharp(CSorbelDwg& dwg, const CRDwgVwMap& view, const RKey& key);
    // The next step of the sharp picture, from the window's events.
    void Sharpen();
    void SharpenStep();
    // The next step after the window's events; later when the cache is busy.
    void ScheduleSharpen(int delayMs = 0);
    void OnImageDone(quint64 id);
    bool IsSharpCurrent() const;
    void CancelSharp();

    RPicture m_front;
    QImage m_spare;
    std::vector<RPicture> m_pages;  // sharp pictures of pages left, the latest last
    std::unique_ptr<RSharp> m_sharp;
    quint64 m_serial = 0;
    // A message shown while a picture is painted runs the window's events: what they paint or
    // clear meanwhile must leave that picture alone.
    bool m_busy = false;
    bool m_clearWhenFree = false;
    const CRDwgVwMap* m_live = nullptr;
    QTimer* m_pagePoll = nullptr;
    std::unique_ptr<CRDwgRenderWorker> m_worker;
};
