// Owner-drawn push buttons of the dialogs: a base with a hover look that posts its command, a
// colour swatch that opens the colour dialog, an icon button, a picture with polygon zones that
// repeat while held, and a gray-level strip.
#pragma once

#include "foundation/ImageList.h"
#include "foundation/ServiceSlot.h"
#include "platform/wintypes.h"

#include <QBasicTimer>
#include <QEvent>
#include <QImage>
#include <QPushButton>

#include <vector>

class CRPrefs;

// The command a button posts to its parent window.
class CRCommandEvent : public QEvent {
public:
    explicit CRCommandEvent(int id) : QEvent(EventType()), m_nId(id) {}
    static QEvent::Type EventType();
    int m_nId;
};

class CRBtn : public QPushButton {
public:
    enum : int { LookNormal = 0, LookHigh = 1, LookPressed = 5 };
    enum : int { FlagTrack = 2 };

    explicit CRBtn(QWidget* parent = nullptr);

    // Posts the command id (or the control number when it is 0) to the parent.
    virtual void OnClick();
    // The face in its look; rect becomes the client rectangle.
    void DrawFrame(QPainter& painter, RECT& rect);
    int GetLook() const;

    std::int32_t m_nCmd = 0;
    std::int32_t m_bAlwaysHigh = 0;
    std::int32_t m_bHot = 0;
    std::int32_t m_nFlags = 0;

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
};

// Where a list of custom colours is kept: a settings object and the name of its value. A slot of
// it answers none while it is empty.
struct RCustomColorsAt {
    CRPrefs* prefs = nullptr;
    QString valueName;
};
using RCustomColorsSlot = RSlot<RCustomColorsAt()>;
// Installs the place in the slot; a null settings object empties it.
void SetCustomColorsAt(RCustomColorsSlot& slot, CRPrefs* prefs, const QString& valueName);
RCustomColorsAt GetCustomColorsAt(const RCustomColorsSlot& slot);

// The 16 custom colours are kept in this settings value ("%lx" items of a ';' list); the program
// installs where they are at start-up.
void SetColorBtnPrefs(CRPrefs* prefs, const QString& valueName);
void SetColorBtnPrefs(std::function<RCustomColorsAt()> at);
void ReadCustomColors(COLORREF colors[16]);
void WriteCustomColors(const COLORREF colors[16]);
// The same list in another settings value (all white when it is missing).
void ReadCustomColors(CRPrefs* prefs, const QString& valueName, COLORREF colors[16]);
void WriteCustomColors(CRPrefs* prefs, const QString& valueName, const COLORREF colors[16]);
// The colour dialog on colour; true with the new colour on OK.
bool ChooseColorAt(COLORREF& colour, bool atCursor, QWidget* owner, bool fullOpen, COLORREF custom[16]);

class CRBtnColor : public CRBtn {
public:
    explicit CRBtnColor(QWidget* parent = nullptr);

    void OnClick() override;
    void SetColor(COLORREF colour);

    std::int32_t m_nImage = 0;
    std::int32_t m_bFrame = 1;
    std::int32_t m_bFullOpen = 0;
    std::int32_t m_bAtCursor = 0;
    COLORREF m_clr = 0xFFFFFF;
    const RImageList* m_pImages = nullptr;  // not owned; none: a plain swatch

protected:
    void paintEvent(QPaintEvent* e) override;
};

class CRBtnIcon : public CRBtn {
public:
    CRBtnIcon(const QIcon& icon, int size, QWidget* parent = nullptr);

    std::int32_t m_nSize;
    QIcon m_icon;

protected:
    void paintEvent(QPaintEvent* e) override;
};

struct CRBtnZoneInfo {
    std::int32_t cell = 0;
    std::int32_t cmd = 0;
    std::vector<POINT> points;
};

class CRBtnZone : public QPushButton {
public:
    explicit CRBtnZone(QWidget* parent = nullptr);

    // A positive cellSize puts cells side by side, that wide; else they are stacked, each
    // -cellSize high. Pixels of replace become with, which becomes the background.
    void SetBitmap(const QImage& bitmap, int cellSize, COLORREF replace, COLORREF with);
    void SetRepeat(int timerId, int interval);
    // The points end with one whose x is negative.
    void AddZone(const POINT* points, int cmd, int cell);

    std::int32_t m_nCellH = 0;
    std::int32_t m_nCellW = 0;
    std::int32_t m_nInterval = 0;
    std::int32_t m_nPressed = -1;
    std::int32_t m_nTimerId = 0;
    std::int32_t m_bFired = 0;
    std::int32_t m_bSideBySide = 0;
    std::int32_t m_nOffX = 0;
    std::int32_t m_nOffY = 0;
    COLORREF m_clrBack;
    QImage m_cells;
    std::vector<CRBtnZoneInfo> m_zones;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    int ZoneAt(const QPoint& p) const;
    void PostCommand(int cmd);
    void EndPress();

    QBasicTimer m_timer;
};

class CRBtnGrayCvt : public QPushButton {
public:
    explicit CRBtnGrayCvt(QWidget* parent = nullptr);
    void SetLevel(int level);

    std::int32_t m_nLevel = 8;
    std::int32_t m_bThreshold = 0;

protected:
    void paintEvent(QPaintEvent* e) override;
};
