// A drawing window for the benchmarks that paint through it: shown (offscreen) with a client
// area of a given size, a frame painted at once, and its sharp picture waited for.
#pragma once

#include "bench/BenchRatio.h"
#include "drawing/display/DwgPaintCache.h"
#include "drawing/display/DwgVwMap.h"
#include "drawing/window/WndDwgLt.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace bench {

class RBenchWindow {
public:
    RBenchWindow(int cx, int cy) : m_client(cx, cy)
    {
        m_wnd.resize(cx, cy);
        m_wnd.show();
    }

    CRWndDwgLt& Wnd() { return m_wnd; }

    // Shows the drawing and gives the client area its size again, the scroll bars shown.
    void Show(CSorbelDwg* dwg)
    {
        m_wnd.SetDwg(dwg);
        QCoreApplication::processEvents();
        m_wnd.resize(m_wnd.size() + m_client - m_wnd.viewport()->size());
        QCoreApplication::processEvents();
    }

    // Paints the client area now, as the window's next frame.
    void Frame() { m_wnd.viewport()->repaint(); }

    // Runs the window's events until its picture is sharp; the seconds that took.
    double Settle(double limitSeconds = 60)
    {
        QElapsedTimer clock;
        clock.start();
        while (!m_wnd.GetPaintCache().IsSharp() && clock.elapsed() < limitSeconds * 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        return double(clock.nsecsElapsed()) / 1e9;
    }

    // Each timed frame follows the untimed step, then the timed one, against one 16.7 ms frame;
    // the sharp picture of the frame before is waited for first, and that wait is reported
    // against the frame too (`sharp_vs_frame`). With a sharp baseline (the library drawing the
    // view the window has just sharpened), it runs after each wait and the waits are reported
    // against it as well, under the name given.
    void RunFrames(benchmark::State& state, const std::function<void()>& untimed, const std::function<void()>& timed,
                   const std::function<void()>& sharpBaseline = {}, const char* sharpCounter = nullptr)
    {
        constexpr double kFrameSeconds = 1.0 / 60;
        double settled = 0;
        double baseline = 0;
        int waits = 0;
        RunRatio(
            state, kFrameSeconds, "vs_frame",
            [&] {
                const double wait = Settle();
                if (waits > 0 && sharpBaseline) {
                    settled += wait;
                    baseline += SecondsOf(sharpBaseline);
                } else if (waits > 0) {
                    settled += wait;
                }
                ++waits;
                untimed();
            },
            [&] {
                timed();
                Frame();
            });
        Settle();
        if (waits > 1)
            state.counters["sharp_vs_frame"] = settled / (waits - 1) / kFrameSeconds;
        if (waits > 1 && baseline > 0 && sharpCounter)
            state.counters[sharpCounter] = settled / baseline;
    }

    // Wheel-zoom steps in and out again at the window's centre, each a frame of RunFrames.
    void RunZoomSteps(benchmark::State& state, const std::function<void()>& sharpBaseline = {},
                      const char* sharpCounter = nullptr)
    {
        const POINT centre{m_client.width() / 2, m_client.height() / 2};
        bool in = true;
        RunFrames(
            state,
            [&] {
                CRDwgVwMgr& view = m_wnd.GetVwMgr();
                if (in)
                    view.ZoomIn(m_client.width(), m_client.height(), &centre);
                else
                    view.ZoomOut(m_client.width(), m_client.height(), &centre);
                m_wnd.UpdateScroll();
                in = !in;
            },
            [] {}, sharpBaseline, sharpCounter);
    }

private:
    QSize m_client;
    CRWndDwgLt m_wnd;
};

}  // namespace bench
