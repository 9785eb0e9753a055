// A drawing window for the benchmarks that paint through it: shown (offscreen) with a client
// area of a given size, a frame painted at once, and its sharp picture waited for.
#pragma once

#include "drawing/display/DwgPaintCache.h"
#include "drawing/window/WndDwgLt.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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

private:
    QSize m_client;
    CRWndDwgLt m_wnd;
};

}  // namespace bench
