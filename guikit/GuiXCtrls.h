// Real controls that dialogs use beside the windowless elements: a combo box and a list box
// that show the whole text of a cut-off entry as a tip, and a combo whose entries carry a small
// picture and whose drop list shows tips too.
#pragma once

#include <QBasicTimer>
#include <QComboBox>
#include <QImage>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class CRBitmap;
class QLabel;

// The tracking tip of one control.
class CRXTipHelper {
public:
    enum : int { ModeCombo = 0, ModeList = 1 };

    explicit CRXTipHelper(int mode) : m_nMode(mode) {}
    ~CRXTipHelper();

    void Create(QWidget* control, const QFont* font);
    // False, with the tip hidden, when the text fits the room.
    bool Show(QWidget* control, int screenX, int screenY, int room, const QString& text, const QFont* font);
    void Hide();
    bool IsShown() const;
    QLabel* GetTipWindow() const;

    std::int32_t m_nMode;
    QString m_strText;

private:
    QPointer<QLabel> m_pTip;
};

// The style's focus rectangle of an owner-drawn item, over its background colour.
void DrawItemFocus(QPainter& painter, const QWidget& control, const QRect& rect, const QColor& background);

// The item tips of a list: the item under the mouse shows its whole text when it is cut off,
// and the tip goes within 80 ms of the mouse leaving the list or the list hiding.
class RXItemTips {
public:
    CRXTipHelper& GetTip() { return m_tip; }

protected:
    void TrackTip(QAbstractItemView& view, const QPoint& at, const std::function<QPoint(const QRect&, int&)>& pos);
    // True when the timer event was the tip's.
    bool TipTimer(QAbstractItemView& view, int timerId);
    void HideTip();

private:
    CRXTipHelper m_tip{CRXTipHelper::ModeList};
    QBasicTimer m_timer;
};

template <class View>
class RXTipList : public View, public RXItemTips {
public:
    explicit RXTipList(QWidget* parent) : View(parent)
    {
        this->setMouseTracking(true);
        this->viewport()->setMouseTracking(true);
    }

    // Where the tip of an item starts (screen rectangle), and the room it has.
    virtual QPoint GetTipPos(const QRect& item, int& room) const { return item.topLeft(); }

protected:
    void mouseMoveEvent(QMouseEvent* e) override
    {
        TrackTip(*this, e->position().toPoint(), [this](const QRect& item, int& room) { return GetTipPos(item, room); });
        View::mouseMoveEvent(e);
    }
    void hideEvent(QHideEvent* e) override
    {
        HideTip();
        View::hideEvent(e);
    }
    void timerEvent(QTimerEvent* e) override
    {
        if (!TipTimer(*this, e->timerId()))
            View::timerEvent(e);
    }
};

class CRXListTip : public RXTipList<QListWidget> {
public:
    explicit CRXListTip(QWidget* parent = nullptr) : RXTipList(parent) {}
};

// The drop-down list of a tip combo: its entries show their whole text as a tip too.
class CRXDropListTip : public RXTipList<QListView> {
public:
    explicit CRXDropListTip(QWidget* parent = nullptr) : RXTipList(parent) {}
};

class CRXComboTip : public QComboBox {
public:
    explicit CRXComboTip(QWidget* parent = nullptr);

    virtual QPoint GetTipPos(const QRect& face, int& room) const { return face.topLeft() + QPoint(1, 3); }
    // The client area without the drop button.
    QRect GetFace() const;
    CRXTipHelper& GetTip() { return m_tip; }
    // The drop list, made when the list is first shown.
    CRXDropListTip* GetDropList() const { return m_pDrop; }
    void showPopup() override;

protected:
    // The kind of drop list this combo shows.
    virtual CRXDropListTip* CreateDropList();
    void mouseMoveEvent(QMouseEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    CRXTipHelper m_tip{CRXTipHelper::ModeCombo};
    QBasicTimer m_timer;
    CRXDropListTip* m_pDrop = nullptr;  // owned by the combo as its view
};

struct CRXComboEnt {
    std::int32_t image = -1;
    QRgb textColor = 0;
    QString text;
    std::int32_t value = 0;
};

class CRXComboBmp;

// The drop list of a picture combo: its items are measured and drawn by the combo.
class CRXListBmp : public CRXDropListTip {
public:
    explicit CRXListBmp(CRXComboBmp* combo);

    // Past the picture box: (item left + b + 3, item top + 2), b the item height less 2.
    QPoint GetTipPos(const QRect& item, int& room) const override;

    CRXComboBmp* m_pCombo;  // the owner
};

// Entries with a cell of a bitmap strip (square cells side by side) before their text. A
// second picture source may give the images from a first image on: square cells stacked
// downwards, as tall as the source is wide.
class CRXComboBmp : public CRXComboTip {
public:
    struct Item {
        int image;
        const char* text;  // null ends a table
    };

    explicit CRXComboBmp(const QImage& cells, QWidget* parent = nullptr);
    // The bitmap resource ":/Veltrano/BITMAP/<id>".
    explicit CRXComboBmp(int bitmapId, QWidget* parent = nullptr);
    ~CRXComboBmp() override;

    QPoint GetTipPos(const QRect& face, int& room) const override;
    virtual int GetImageIndex(const CRXComboEnt& entry) const { return entry.image; }

    void AddItem(int image, const QString& text, int value, bool select);
    void AddItems(const Item* table, int keyImage);
    // Null when nothing is selected.
    CRXComboEnt* GetSelEntry(int* index = nullptr) const;
    void SelectImage(int image);
    void FreeEntries(bool emptyCombo);
    // The larger of the text height plus 2 and the cell size plus 2.
    int GetItemHeight() const;
    // Draws one item into its rectangle: the picture box, the text and the focus.
    void DrawItem(QPainter& painter, const QRect& item, const CRXComboEnt* entry, bool selected, bool focus) const;
    CRXComboEnt* EntryAt(int index) const;

    std::int32_t m_nCellSize = 0;
    std::int32_t m_nFirstImage2 = -1;
    const CRBitmap* m_pBitmap2 = nullptr;  // the caller's; outlives the combo

protected:
    CRXDropListTip* CreateDropList() override;
    void paintEvent(QPaintEvent* e) override;

private:
    QIcon CellIcon(int image) const;

    QImage m_cells;
    std::vector<std::unique_ptr<CRXComboEnt>> m_entries;
};
