// The root window: one real window that hosts a tree of self-painting elements, dispatches
// input down the tree, paints it, and turns element notifications into notification events
// for its parent window.
#pragma once

#include "foundation/ImageList.h"
#include "guikit/GuiCont.h"
#include "guikit/GuiPath.h"

#include <QBasicTimer>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <memory>
#include <vector>

class CRGuiCombo;
class CRGuiCtrl;
class CRGuiCtrlEdit;
class CRGuiDropTarget;
class CRGuiEdit;
class CRGuiFont;
class CRGuiMenuItem;
class CRGuiMsHndlr;
class CRGuiRootDrop;
class CRGuiSlider;
class CRGuiChkBox;
class CRGuiColor;
class CRGuiSpin;
class CRGuiSmart;
class QFont;
class QMenu;

// The notification a root posts to its parent window (and to itself): code and argument.
class CRGuiNotifyEvent : public QEvent {
public:
    CRGuiNotifyEvent(int code, RGuiArg arg) : QEvent(EventType()), m_nCode(code), m_nArg(arg) {}
    static QEvent::Type EventType();

    int m_nCode;
    RGuiArg m_nArg;  // a pointer argument names an element that may be gone: compare only
};

class CRGuiRoot : public QWidget, public CRGuiCont {
public:
    // The palette, in this order.
    enum : int {
        ClrReserved0, ClrDropArrow, ClrPressedTop, ClrPressedBottom, ClrDropSeparator,
        ClrBackground, ClrFieldBack, ClrWarning, ClrFace, ClrShadow, ClrBoxEdge, ClrReserved11,
        ClrHeadingBand, ClrNormalTop, ClrNormalBottom, ClrFocusHeading, ClrHotTop, ClrHotBottom,
        ClrMarkedHeading, ClrGridLine, ClrBoxShadow, ClrHighlight1, ClrHighlight2,
        ClrHeadingText, ClrLightEdge, ClrFrameGrey, ClrText, ClrReadOnlyText, ClrCount
    };
    // Cursor kinds.
    enum : int { CursorArrow = 0, CursorSizeWE = 1, CursorSizeNS = 2 };
    enum : int { TimerId = 6002 };

    explicit CRGuiRoot(QWidget* parent = nullptr);
    ~CRGuiRoot() override;

    using CRGui::DrawText;

    // Places the root as a visible child of parent at rect.
    void Create(const RECT& rect, QWidget* parent, int id);
    bool IsReady() const { return m_bReady != 0; }

    // --- element tree (container part) ---
    bool CanLeave() override;
    int OnNotify(int code, RGuiArg arg) override;
    bool OnKeyDown(int vk) override;
    // Stacks the children from the top, each as wide as the client area.
    void SetSize(int width, int height) override;
    // Lays the tree out for the client size, repaints and gives a waiting element the focus.
    void Relayout() override;

    // --- notifications ---
    void PostNotify(int code, RGuiArg arg);
    void PostSelf(int code, RGuiArg arg);
    void PostStart() { PostSelf(RGuiCode::Started, 0); }
    // Handles a notification addressed to the root itself (posted or given directly).
    void OnNotifyMsg(int code, RGuiArg arg);
    // The frame's Copy command and its state go to the focus element.
    bool OnEditCommand(int id);
    bool IsEditCommandEnabled(int id);

    // --- focus ---
    CRGui* GetFocusElem() const { return m_pFocus; }
    const RGuiPath& GetFocusPath() const { return m_path; }
    bool SetFocusElem(CRGui* element, bool force);
    void PostFocus(CRGui* element);
    // direction: RGuiPath::StepNext or RGuiPath::StepPrev.
    bool MoveFocus(int direction);
    void ApplyFocus(CRGui* element);
    bool ReleaseFocusIn(CRGuiCont* container, bool clear, int* index);
    CRGui* GetFocusAt(int depth) const;
    bool IsFocusVisible() const;
    void KeepFocusInView(bool scroll);
    void FocusWindow();
    bool KeepWindowFocus();
    void SetKeepWindowFocus(bool keep) { m_bKeepWndFocus = keep; }
    bool IsKeepWindowFocus() const { return m_bKeepWndFocus != 0; }
    // True when the keyboard focus is in the root window or one of its child windows.
    bool HasKeyboardFocus() const;
    // Before a subtree leaves the tree: the focus moves to none when it lies inside, and the
    // root's helpers forget every element of it.
    void ForgetSubtree(CRGui* subtree);
    // Child indexes moved: the focus path is made again from the focus element.
    void RefreshFocusPath();

    // --- mouse ---
    void OnMouseEvent(int type, int flags, int x, int y);
    void SetMouseHandler(std::unique_ptr<CRGuiMsHndlr> handler);
    CRGuiMsHndlr* GetMouseHandler() const { return m_pMsHndlr.get(); }
    void CaptureMouse(bool on);
    void SetTimer(int milliseconds);
    void KillTimer();
    void SetCursorKind(int kind);
    // Shows a cursor of an element's own; null shows the cursor of the current kind again.
    void SetElementCursor(const QCursor* cursor);
    // Modifier keys held with the event being handled.
    bool IsShiftDown() const;
    bool IsCtrlDown() const;

    // --- fonts and text ---
    int AddFont(const CRFont& font);
    const QFont& GetFont(int index);
    const QFont& GetRootFont() { return GetFont(0); }
    // The description of a font table entry.
    const CRFont& GetFontDesc(int index);
    void SelectFontIndex(int index);
    SIZE MeasureText(const QString& text, CRGui* element);
    int MeasureWrapped(const QString& text, int width, CRGui* element, int* widthUsed);
    int GetDpiX() const;
    int GetTextHeight() const { return m_nTextHeight; }
    int GetLineHeight() const { return m_nLineHeight; }

    // Repaints a rectangle of the window (the background is not erased first).
    void InvalidateRect(const RECT& rect);

    // --- drawing (only while painting: outside a paint the operations draw nothing) ---
    QPainter* GetPaintDC() const { return m_pDC; }
    struct ClipState {
        int font = -1;
        bool saved = false;
    };
    void PushClip(const RECT& rect, ClipState& saved);
    void PopClip(const ClipState& saved);
    void FillRect(const RECT& rect, COLORREF color);
    void FillBackground(const RECT& rect) { FillRect(rect, m_colors[ClrBackground]); }
    void FillElementBack(CRGui* element);
    void FillAround(const RECT& outer, const RECT& inner);
    void DrawOutline(const RECT& rect, COLORREF color);
    void DrawEdge(const RECT& rect, int kind);
    void DrawFrame(RECT& rect);
    void FrameIfStandAlone(RECT& rect, int state);
    void DrawFramedCell(CRGui* element);
    void DrawContainerFrame(RECT& rect, int state);
    void DrawSunken(const RECT& rect, bool pressed, int state);
    void DrawEmptyScrollArea(const RECT& rect, bool framed, int state);
    void DrawDoubleOutline(const RECT& rect);
    void DrawBlueOutline(const RECT& rect);
    void InvertRect(const RECT& rect, COLORREF color);
    void DrawGradient(const RECT& rect, bool pressed, int state);
    void DrawGradientColors(const RECT& rect, COLORREF first, COLORREF second);
    void DrawButtonFrame(const RECT& rect, bool pressed, int state);
    // A 1-pixel line without its end point, as the system's line drawing does.
    void DrawLine(int x1, int y1, int x2, int y2, bool highlight, bool second);
    void DrawColorLine(int x1, int y1, int x2, int y2, COLORREF color);
    void DrawShadowBox(const RECT& rect, bool plain, bool extendLeft, bool extendTop);
    void FillAndDrawText(const RECT& rect, int justify, int font, COLORREF text, COLORREF back,
                         const QString& str, bool wordBreak);
    void DrawText(const RECT& rect, int justify, int font, COLORREF text, const QString& str,
                  bool wordBreak);
    void DrawCellText(const RECT& rect, int justify, int font, COLORREF text, const QString& str,
                      bool wordBreak);
    void DrawHeadingCell(const RECT& rect, const QString& text, int font, bool plain, bool hot);
    void FillHeadingBand(const RECT& rect) { FillRect(rect, m_colors[ClrHeadingBand]); }
    void DrawHeadMark(bool descending, const QString& text, const RECT& rect);
    // An image of the root's own image list, centred and cut to the rectangle.
    void DrawImage(const RECT& rect, int index);
    // An image of another image list, centred and cut to the rectangle.
    void DrawListImage(const RImageList& list, int index, const RECT& rect);
    // The part of the bitmap that fits, the smaller rectangle centred in the larger.
    void CopyBitmap(const QImage& bitmap, const RECT& source, const RECT& target);
    void DrawDropButton(const RECT& rect, bool pressed, int state);
    void DrawSpinArrows(const RECT& rect);
    RECT GetCheckRect(const CRGui* element) const;
    RECT GetButtonRect(const CRGui* element) const;

    // --- element painters ---
    enum : int { FieldButtonNone = 0, FieldButtonDrop = 1, FieldButtonSpin = 2 };
    // A text field: frame, background, the button while focused, and its text (hashes for a
    // warning field too narrow for it).
    void DrawTextField(CRGuiEdit* field, COLORREF back, COLORREF text, int button, bool pressed,
                       const QString& shown, bool bigWarn, bool wordBreak);
    void DrawEdit(CRGuiEdit* field, COLORREF text);
    void DrawSmart(CRGuiSmart* field);
    void DrawSpin(CRGuiSpin* field);
    void DrawCheck(CRGuiChkBox* box);
    void DrawColor(CRGuiColor* swatch);
    void DrawCombo(CRGuiCombo* combo);
    void DrawSlider(CRGuiSlider* slider);
    // The track of a slider as painted: left and right x.
    void GetSliderTrack(const CRGuiSlider* slider, int& left, int& right) const;

    // --- in-place editor ---
    virtual void OpenInPlaceEdit(CRGui* element, bool buttonRoom);
    void PlaceCtrl(bool force);
    void EndInPlaceEdit();
    virtual void OnCtrlKillFocus(CRGuiCtrl* control, QWidget* gainer);
    void OnOwnerMove(int x, int y);
    CRGuiCtrl* GetActiveCtrl() const { return m_pActiveCtrl; }
    CRGuiCtrlEdit* GetEditCtrl() const { return m_pEdit.get(); }

    // --- drop-down list ---
    void OpenDropDown(CRGui* element, std::vector<QString> texts, int current, int maxRows,
                      bool activate, const std::vector<QPixmap>* images, bool closeOnFocusLoss);
    void CloseDropDown();
    CRGui* GetOpenCombo() const;
    bool DropDownKey(int vk);
    CRGuiRootDrop* GetDropDown() const { return m_pDropDown.get(); }

    // --- context menus ---
    // The chosen command id, 0 when the menu was dismissed.
    int TrackPopupMenu(const CRGuiMenuItem* first, int x, int y);
    void AddMenuItems(QMenu* popup, const CRGuiMenuItem* first);
    bool IsMenuShown() const { return m_bMenuShown != 0; }

    // --- drag and drop ---
    void EnableDrop();
    CRGuiDropTarget* GetDropTarget() const { return m_pDropTarget.get(); }

    // --- tracking lines (drawn over the tree as inverted lines) ---
    void DrawHTrackLine(int y, int penWidth, int left, int right);
    void DrawVTrackLine(int x, int top, int bottom);
    int GetHTrackY() const { return m_nHTrackY; }
    int GetVTrackX() const { return m_nVTrackX; }

    // --- scroll bars ---
    struct ScrollBarPaint {
        bool horizontal = false;
        bool pressed = false;
        int hover = 0;  // 0 none, 1 backward arrow, 2 backward page, 3 thumb, 4 forward page, 5 forward arrow
        RECT bar, backArrow, fwdArrow, thumb, backPage, fwdPage;
    };
    void PaintScrollBar(const ScrollBarPaint& data);

    CRGuiToolTip* GetToolTip() const { return m_pToolTip.get(); }

    // Palette.
    COLORREF m_colors[ClrCount];

    // Metrics (pixels).
    int m_nDropBtnWidth = 14;
    int m_nLineHeight = 20;
    int m_nTextHeight = 20;
    int m_nCellMarginV = 3;
    int m_nCellMarginH = 3;
    int m_nFrameWidth = 0;
    int m_nHInset = 0;
    int m_nHScrollHeight = 16;
    int m_nHScrollArrow = 16;
    int m_nTextMargin = 4;
    int m_nVScrollArrow = 16;
    int m_nVScrollWidth = 16;
    int m_nScrollGap = 2;

    // The in-place editor's margins (left, top, right, bottom) added to the field's rectangle.
    RECT m_editMargins{2, 1, -1, -1};

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    // A right press went to the element under the mouse, whose menu opens at the release: the
    // window system's context-menu event of that press stops here instead of opening the
    // parent window's menu first.
    void contextMenuEvent(QContextMenuEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void customEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool focusNextPrevChild(bool next) override;

    // The root's look of the wheel: lines per notch (10000 means a page), 0 = not handled.
    int WheelLines(int delta);

private:
    void InitMetrics();
    // Ends the captured handler when it is still the one given.
    void EndMouseHandler(CRGuiMsHndlr* handler);
    void ApplyFocusLoop(CRGui* element);
    void MouseFromQt(int type, QMouseEvent* e);
    void DispatchKey(int vk, bool shift, bool ctrl);
    void DispatchChar(char32_t ch);
    void DrawTrackLines(QPainter& painter);
    void InvalidateHTrack(int y, int penWidth);
    void InvalidateVTrack(int x);

    QPainter* m_pDC = nullptr;
    int m_nSelFont = -1;
    int m_nHTrackY = -1;
    int m_nHTrackPen = 1;
    int m_nHTrackLeft = -1;
    int m_nHTrackRight = -1;
    int m_nVTrackX = -1;
    int m_nVTrackTop = -1;
    int m_nVTrackBottom = -1;
    int m_nClipNesting = 0;
    int m_nCursorKind = CursorArrow;
    int m_nWheelRest = 0;
    Qt::KeyboardModifiers m_modifiers;

    std::int32_t m_bMenuShown = 0;
    std::int32_t m_bReady = 0;
    std::int32_t m_bFocusNeverSet = 1;
    std::int32_t m_bKeepWndFocus = 0;
    std::int32_t m_bMouseCaptured = 0;

    RImageList m_images;  // 20 x 20 images, magenta transparent

    CRGui* m_pFocus = nullptr;
    CRGui* m_pPendingFocus = nullptr;
    RGuiPath m_path;

    CRGuiCtrl* m_pActiveCtrl = nullptr;
    std::unique_ptr<CRGuiCtrlEdit> m_pEdit;
    std::unique_ptr<CRGuiDropTarget> m_pDropTarget;
    std::unique_ptr<CRGuiMsHndlr> m_pMsHndlr;
    // A handler replaced while it was handling an event, deleted once the event is done.
    std::unique_ptr<CRGuiMsHndlr> m_pRetired;
    int m_nDispatching = 0;
    int m_nFocusChanging = 0;
    bool m_bFocusAsked = false;
    std::unique_ptr<CRGuiRootDrop> m_pDropDown;
    std::unique_ptr<CRGuiToolTip> m_pToolTip;
    std::vector<std::unique_ptr<CRGuiFont>> m_fonts;
    QBasicTimer m_timer;

    friend class CRGuiRootDrop;
};

// Keeps the keyboard focus where it is while the root's focus changes (restores the flag).
class CRGuiFocusGuard {
public:
    explicit CRGuiFocusGuard(CRGuiRoot* root) : m_pRoot(root), m_bPrevious(root->KeepWindowFocus()) {}
    ~CRGuiFocusGuard() { m_pRoot->SetKeepWindowFocus(m_bPrevious); }
    CRGuiFocusGuard(const CRGuiFocusGuard&) = delete;
    CRGuiFocusGuard& operator=(const CRGuiFocusGuard&) = delete;

private:
    CRGuiRoot* m_pRoot;
    bool m_bPrevious;
};
