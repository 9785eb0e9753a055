// The crosshair magnifier: the program's one small top-most window that shows the drawing
// around the cursor enlarged, with the picking tool's feedback and the crosshair lines, while a
// crosshair tool drags at low magnification. The tools decide when it shows; it decides where.
#pragma once

#include "foundation/Prefs.h"
#include "platform/wintypes.h"

#include <QPointer>

#include <memory>
#include <optional>

class CRDwgVwMap;
class QCursor;
class CRWndDwgLt;
class CSorbelDwg;
class QPainter;
class QWidget;

// The tool that showed the magnifier, as the magnifier paints it.
class RXHairTool {
public:
    virtual ~RXHairTool();
    // Whether the tool has a tracking figure to lay over the magnified drawing.
    virtual bool HasXHairFeedback() const = 0;
    // Draws the figure through the magnifier's mapping, with its "XHair/Dim" value and its
    // client rectangle; the painter is set to invert with a white pen.
    virtual void DrawXHairFeedback(QPainter& dc, const CRDwgVwMap& view, int dim, const RECT& clip) = 0;
    // The image pixel the tool stands at; none without a valid one.
    virtual std::optional<POINT> GetXHairPos() const = 0;
};

class CWndXHair {
public:
    // Width of the band inside the magnifier's edge that makes it centre again on the cursor.
    static constexpr int kEdge = 8;

    CWndXHair();
    ~CWndXHair();
    CWndXHair(const CWndXHair&) = delete;
    CWndXHair& operator=(const CWndXHair&) = delete;

    // The program's magnifier.
    static CWndXHair& Get();

    // Makes the window (not yet on the screen: the first Follow places it) over the drawing
    // window: a CRWndDwgLt, whose viewport is the client area, or any widget that is its own.
    // The drawing and the tool are not owned and must outlive the showing.
    bool Show(QWidget& dwgWnd, CSorbelDwg* dwg, const QCursor& toolCursor, RXHairTool* tool);
    // The cursor at (x, y) of the drawing window's client area stands on the image pixel: the
    // content moves under a still window while the cursor keeps inside the edge band, else
    // the window centres on the cursor.
    void Follow(int x, int y, int imgX, int imgY);
    // A point of the drawing window's client area as image pixels of the magnifier.
    POINT WndToImg(int x, int y) const;
    void Hide();

    bool IsShown() const { return !m_window.isNull(); }
    // The window while shown, for its place on the screen and its picture.
    QWidget* GetWindow() const;
    // Its client area inside the frame, in window coordinates.
    QRect GetClientRect() const;
    const CRDwgVwMap& GetMap() const { return *m_map; }

private:
    class RView;
    friend class RView;

    void ReadSettings();
    void Paint(QPainter& dc, const QRect& client);
    void OnModifierKey(bool down);

    CRPrefsStamp m_stamp;
    int m_dim = 1;
    int m_size = 125;
    int m_lineWidth = 3;
    int m_zoom = 100;
    bool m_recentre = true;
    int m_lines = 0;
    COLORREF m_lineColor = 0x0000FFFF;
    std::unique_ptr<CRDwgVwMap> m_map;
    CSorbelDwg* m_dwg = nullptr;
    RXHairTool* m_tool = nullptr;
    QPointer<QWidget> m_client;
    QPointer<CRWndDwgLt> m_dwgWnd;
    QPointer<RView> m_window;
};
