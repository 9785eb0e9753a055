// The crosshair magnifier: its window, where it stands and what it paints.
#include "drawing/xhair/WndXHair.h"

#include "drawing/display/DwgPainter.h"
#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "drawing/window/WndDwgLt.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

RXHairTool::~RXHairTool() = default;

// A frame never takes the focus, the activation or the mouse: the drawing window below keeps
// them. A tool window would be activated when shown on some platforms, and hiding it at the end
// of the drag would then leave no window active and the drawing without the keys.
class CWndXHair::RView : public QFrame {
public:
    RView(QWidget* parent, CWndXHair& owner)
        : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
          m_owner(owner)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        QPainter dc(this);
        const QRect client = contentsRect();
        dc.setClipRect(client);
        dc.translate(client.topLeft());
        m_owner.Paint(dc, QRect(QPoint(0, 0), client.size()));
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        QFrame::keyPressEvent(event);
        m_owner.OnModifierKey(true);
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        QFrame::keyReleaseEvent(event);
        m_owner.OnModifierKey(false);
    }

private:
    CWndXHair& m_owner;
};

CWndXHair::CWndXHair() : m_map(std::make_unique<CRDwgVwMap>()) {}

// The window belongs to the drawing window it stands over, which deletes it with itself.
CWndXHair::~CWndXHair() = default;

CWndXHair& CWndXHair::Get()
{
    static CWndXHair magnifier;
    return magnifier;
}

QWidget* CWndXHair::GetWindow() const { return m_window.data(); }

QRect CWndXHair::GetClientRect() const { return m_window ? m_window->contentsRect() : QRect(); }

void CWndXHair::ReadSettings()
{
    CSbvPrefs* prefs = GetAppPrefs();
    if (!m_stamp.Moved(prefs))
        return;
    m_dim = 1;
    m_size = 125;
    m_zoom = 100;
    prefs->ReadInt(RPref::XHair_Dim, m_dim);
    prefs->ReadInt(RPref::XHair_Size, m_size);
    prefs->ReadInt(RPref::XHair_Zoom, m_zoom);
    // A zoom of 0 or less would map every window pixel onto no image pixel at all.
    m_zoom = std::max(m_zoom, 1);
    m_size = std::max(m_size, 2 * kEdge + 4);
    const RXHairLinePrefs lines = ReadXHairLinePrefs();
    m_lines = lines.use;
    m_lineWidth = lines.width;
    m_lineColor = lines.colour;
}

bool CWndXHair::Show(QWidget& dwgWnd, CSorbelDwg* dwg, const QCursor& toolCursor, RXHairTool* tool)
{
    Hide();
    m_dwgWnd = qobject_cast<CRWndDwgLt*>(&dwgWnd);
    m_client = m_dwgWnd ? m_dwgWnd->viewport() : &dwgWnd;
    m_dwg = dwg;
    m_tool = tool;
    m_recentre = true;
    m_map->SetDwg(dwg);
    ReadSettings();
    m_map->SetRatio(100.0 / m_zoom, -1);
    m_window = new RView(&dwgWnd, *this);
    // The window keeps the tool's cursor; the magnifier itself outlives the application and
    // holds none.
    m_window->setCursor(toolCursor);
    m_window->setGeometry(0, 0, m_size, m_size);
    return true;
}

void CWndXHair::Follow(int x, int y, int imgX, int imgY)
{
    if (!m_window || !m_client)
        return;
    const QPoint screen = m_client->mapToGlobal(QPoint(x, y));
    const QRect client = m_window->contentsRect();
    const int cw = client.width();
    const int ch = client.height();
    if (!m_recentre && m_window->isVisible()) {
        const QPoint at = m_window->mapFromGlobal(screen) - client.topLeft();
        const QRect inner = QRect(0, 0, cw, ch).adjusted(kEdge, kEdge, -kEdge, -kEdge);
        if (inner.contains(at)) {
            // The image pixel of the tool stays exactly under the cursor.
            m_map->SetOrigin(imgX - m_map->WndToImgDx(at.x()), imgY - m_map->WndToImgDy(at.y()));
            m_window->update();
            return;
        }
        m_recentre = true;
    }
    if (m_dwgWnd)
        m_dwgWnd->EraseCrosshair();
    m_map->SetOrigin(imgX - m_map->WndToImgDx(cw / 2), imgY - m_map->WndToImgDy(ch / 2));
    // The client centre lands on the cursor; the frame lies around it.
    m_window->move(screen.x() - (cw >> 1) - client.left(), screen.y() - (ch >> 1) - client.top());
    m_window->show();
    m_recentre = false;
    m_window->update();
}

POINT CWndXHair::WndToImg(int x, int y) const
{
    if (!m_window || !m_client)
        return m_map->WndToImg(x, y);
    const QPoint at = m_window->mapFromGlobal(m_client->mapToGlobal(QPoint(x, y))) - m_window->contentsRect().topLeft();
    return m_map->WndToImg(at.x(), at.y());
}

void CWndXHair::Hide()
{
    if (m_window) {
        // Deleted later: a key handler of the window itself may be what ended the drag.
        m_window->hide();
        m_window->deleteLater();
        m_window = nullptr;
    }
    m_dwg = nullptr;
    m_tool = nullptr;
    m_client = nullptr;
    m_dwgWnd = nullptr;
    m_map->SetDwg(nullptr);
}

void CWndXHair::Paint(QPainter& dc, const QRect& client)
{
    const RECT rect{0, 0, client.width(), client.height()};
    if (m_dwg)
        CRDwgPainter(*m_dwg).DrawImgGdip(dc, *m_map, rect);
    else
        dc.fillRect(client, Qt::white);
    if (!m_tool)
        return;
    if (m_tool->HasXHairFeedback()) {
        dc.save();
        dc.setPen(QPen(Qt::white, 1));
        dc.setBrush(Qt::black);
        dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        m_tool->DrawXHairFeedback(dc, *m_map, m_dim, rect);
        dc.restore();
    }
    const std::optional<POINT> pos = m_tool->GetXHairPos();
    if (!m_lines || !pos)
        return;
    const POINT at = m_map->ImgToWnd(pos->x, pos->y);
    dc.save();
    dc.setPen(QPen(QColor(GetRValue(m_lineColor), GetGValue(m_lineColor), GetBValue(m_lineColor)),
                   std::max(m_lineWidth, 1)));
    dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    dc.drawLine(0, at.y, client.width(), at.y);
    dc.drawLine(at.x, 0, at.x, client.height());
    dc.restore();
}

void CWndXHair::OnModifierKey(bool down)
{
    if (m_dwgWnd)
        m_dwgWnd->SetModifierKey(down);
    if (m_window)
        m_window->update();
}
