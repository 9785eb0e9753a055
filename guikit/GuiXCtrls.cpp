// Tip controls and the picture combo.
#include "guikit/GuiXCtrls.h"

#include "foundation/Bitmap.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

// Shows the full text of a cut-off entry in a floating label, and paints combo entries with a
// picture before their text. A mouse move finds the entry or combo face under the mouse, a virtual
// GetTipPos places the tip and may shrink the room, and CRXTipHelper::Show measures the text
// against that room. While a tip is up, an 80 ms timer polls the cursor to notice when it has
// left. The picture combo owns its records in m_entries and keeps their addresses as item data,
// which painting and selection read back through EntryAt.
const int kTipTimer = 80;

// Measures and draws the items of a picture combo, on its face and in its drop list.
class ComboBmpDelegate : public QAbstractItemDelegate {
public:
    explicit ComboBmpDelegate(CRXComboBmp* combo) : QAbstractItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_combo->DrawItem(*painter, option.rect, m_combo->EntryAt(index.row()),
                          option.state & QStyle::State_Selected, option.state & QStyle::State_HasFocus);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), m_combo->GetItemHeight()};
    }

private:
    CRXComboBmp* m_combo;
};

}  // namespace

CRXTipHelper::~CRXTipHelper()
{
    // The label has no parent widget, so the helper owns it. The QPointer reads null if the label
    // is already gone, and deleting null does nothing.
    delete m_pTip.data();
}

void CRXTipHelper::Create(QWidget* control, const QFont* font)
{
    auto* tip = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Keeps the keyboard focus in the control's window when the tip appears.
    tip->setAttribute(Qt::WA_ShowWithoutActivating);
    // Entry text that contains markup has to appear as typed.
    tip->setTextFormat(Qt::PlainText);
    tip->setContentsMargins(0, -1, 0, -1);
    tip->setFont(font ? *font : control->font());
    tip->setAutoFillBackground(true);
    QPalette pal = tip->palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ToolTipText));
    tip->setPalette(pal);
    m_pTip = tip;
}

// The label is made on the first call and keeps the font of that call; later calls use their font
// for measuring alone. Text exactly as wide as the room counts as fitting: with a room of 96, a
// width of 96 hides the tip and 97 shows it.
bool CRXTipHelper::Show(QWidget* control, int screenX, int screenY, int room, const QString& text, const QFont* font)
{
    if (!m_pTip)
        Create(control, font);
    const QFontMetrics fm(font ? *font : control->font());
    if (fm.horizontalAdvance(text) <= room) {
        Hide();
        return false;
    }
    // A combo tip lies over the face and takes its colours, set again at each showing because the
    // focus may have changed. A list tip keeps the tooltip colours from Create.
    if (m_nMode == ModeCombo) {
        QPalette pal = m_pTip->palette();
        const QPalette& from = control->palette();
        const bool focus = control->hasFocus();
        pal.setColor(QPalette::Window, from.color(focus ? QPalette::Highlight : QPalette::Base));
        pal.setColor(QPalette::WindowText, from.color(focus ? QPalette::HighlightedText : QPalette::Text));
        m_pTip->setPalette(pal);
    }
    m_strText = text;
    m_pTip->setText(text);
    m_pTip->adjustSize();
    m_pTip->move(screenX, screenY);
    m_pTip->show();
    return true;
}

void CRXTipHelper::Hide()
{
    if (m_pTip)
        m_pTip->hide();
}

QLabel* CRXTipHelper::GetTipWindow() const
{
    return m_pTip.data();
}

bool CRXTipHelper::IsShown() const
{
    return m_pTip && m_pTip->isVisible();
}

// --- list -----------------------------------------------------------------------------------

void DrawItemFocus(QPainter& painter, const QWidget& control, const QRect& rect, const QColor& background)
{
    QStyleOptionFocusRect opt;
    opt.initFrom(&control);
    opt.rect = rect;
    opt.backgroundColor = background;
    control.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &painter, &control);
}

// The point is in viewport coordinates, while pos gets the item in screen coordinates and may
// reduce the room before the text is measured. An empty area below the entries hides the tip.
void RXItemTips::TrackTip(QAbstractItemView& view, const QPoint& at,
                          const std::function<QPoint(const QRect&, int&)>& pos)
{
    const QModelIndex index = view.indexAt(at);
    if (!index.isValid()) {
        m_tip.Hide();
        return;
    }
    // An entry is as wide as the list shows it, as a list box's are.
    QRect r = view.visualRect(index);
    // An item starting at 0 in a viewport 150 wide gets the right edge 149, so a width of 150 and
    // a room of 146.
    r.setRight(view.viewport()->width() - 1);
    int room = r.width() - 4;
    const QPoint tipAt = pos(QRect(view.viewport()->mapToGlobal(r.topLeft()), r.size()), room);
    if (m_tip.Show(&view, tipAt.x(), tipAt.y(), room, index.data(Qt::DisplayRole).toString(), nullptr))
        m_timer.start(kTipTimer, &view);
}

bool RXItemTips::TipTimer(QAbstractItemView& view, int timerId)
{
    if (timerId != m_timer.timerId())
        return false;
    const QPoint p = view.viewport()->mapFromGlobal(QCursor::pos());
    // The timer runs on while the mouse stays inside, even if a shorter entry has hidden the tip
    // meanwhile, and stops at the first tick that finds the mouse outside or the list hidden.
    if (!view.viewport()->rect().contains(p) || !view.isVisible())
        HideTip();
    return true;
}

void RXItemTips::HideTip()
{
    m_timer.stop();
    m_tip.Hide();
}

// --- combo ----------------------------------------------------------------------------------

CRXComboTip::CRXComboTip(QWidget* parent) : QComboBox(parent)
{
    // Without tracking, moves would arrive only while a button is held down.
    setMouseTracking(true);
}

CRXDropListTip* CRXComboTip::CreateDropList()
{
    return new CRXDropListTip;
}

void CRXComboTip::showPopup()
{
    // Made here and not in the constructor, where the virtual CreateDropList would not yet reach a
    // derived class. setView hands the list to the combo, which deletes it.
    if (!m_pDrop) {
        m_pDrop = CreateDropList();
        setView(m_pDrop);
    }
    m_tip.Hide();
    QComboBox::showPopup();
    // The list drops as wide as the combo, as a list box's does; cut entries have their tip.
    QWidget* popup = m_pDrop->window();
    // The comparison with window() keeps the dialog itself from being resized should the list not
    // sit in a popup of its own.
    if (popup != window() && popup->width() > width())
        popup->resize(width(), popup->height());
}

QRect CRXComboTip::GetFace() const
{
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, this);
    QRect face = rect();
    // QRect's right edge is inclusive: an arrow starting at x = 100 leaves a face from 0 to 99,
    // which is 100 wide.
    face.setRight(arrow.left() - 1);
    return face;
}

void CRXComboTip::mouseMoveEvent(QMouseEvent* e)
{
    const QRect face = GetFace();
    if (face.contains(e->position().toPoint())) {
        int room = face.width() - 4;
        const QPoint at = GetTipPos(QRect(mapToGlobal(face.topLeft()), face.size()), room);
        if (m_tip.Show(this, at.x(), at.y(), room, currentText(), nullptr))
            m_timer.start(kTipTimer, this);
    } else {
        // The timer is left running here; its next tick sees the mouse off the face and stops it.
        m_tip.Hide();
    }
    QComboBox::mouseMoveEvent(e);
}

void CRXComboTip::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_timer.timerId()) {
        QComboBox::timerEvent(e);
        return;
    }
    if (!GetFace().contains(mapFromGlobal(QCursor::pos())) || !isVisible()) {
        m_timer.stop();
        m_tip.Hide();
    }
}

// --- picture combo --------------------------------------------------------------------------

CRXListBmp::CRXListBmp(CRXComboBmp* combo) : m_pCombo(combo) {}

QPoint CRXListBmp::GetTipPos(const QRect& item, int& room) const
{
    // An item 18 high gives b = 16: the tip starts 19 pixels right of the item and 2 below its
    // top, and the room shrinks by 17.
    const int b = item.height() - 2;
    room -= b + 1;
    return item.topLeft() + QPoint(b + 3, 2);
}

CRXComboBmp::CRXComboBmp(const QImage& cells, QWidget* parent) : CRXComboTip(parent), m_cells(cells)
{
    // Cells are square, so the strip's height is also the cell width. An empty image gives 0,
    // which CellIcon and DrawItem test before using a cell.
    m_nCellSize = m_cells.height();
    setIconSize(QSize(m_nCellSize, m_nCellSize));
    setItemDelegate(new ComboBmpDelegate(this));
}

CRXDropListTip* CRXComboBmp::CreateDropList()
{
    return new CRXListBmp(this);
}


CRXComboBmp::CRXComboBmp(int bitmapId, QWidget* parent)
    : CRXComboBmp(LoadBitmapResource(QStringLiteral(":/Veltrano/BITMAP/%1").arg(bitmapId)), parent)
{
}

CRXComboBmp::~CRXComboBmp() = default;

QPoint CRXComboBmp::GetTipPos(const QRect& face, int& room) const
{
    const int b = face.height() - 2;
    room -= b;
    return face.topLeft() + QPoint(b - 1, 3);
}

QIcon CRXComboBmp::CellIcon(int image) const
{
    // A strip 64 wide and 16 high holds images 0 to 3: image 3 ends exactly at 64, while image 4
    // would need 80 and gets an empty icon.
    if (m_nCellSize <= 0 || image < 0 || (image + 1) * m_nCellSize > m_cells.width())
        return {};
    return QIcon(QPixmap::fromImage(m_cells.copy(image * m_nCellSize, 0, m_nCellSize, m_nCellSize)));
}

void CRXComboBmp::AddItem(int image, const QString& text, int value, bool select)
{
    auto entry = std::make_unique<CRXComboEnt>();
    entry->image = image;
    entry->text = text;
    entry->value = value;
    // The text colour is fixed at this moment; a later palette change does not reach entries
    // already added.
    entry->textColor = palette().color(QPalette::Text).rgb();
    // The item holds the record's bare address. Records are allocated one by one, so the address
    // stays valid when m_entries grows.
    addItem(CellIcon(image), text, QVariant::fromValue(reinterpret_cast<quintptr>(entry.get())));
    m_entries.push_back(std::move(entry));
    if (select)
        setCurrentIndex(count() - 1);
}

void CRXComboBmp::AddItems(const Item* table, int keyImage)
{
    // If several rows of the table carry keyImage, the last of them ends up selected.
    for (const Item* e = table; e->text; ++e)
        AddItem(e->image, QString::fromUtf8(e->text), 0, e->image == keyImage);
}

CRXComboEnt* CRXComboBmp::EntryAt(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    // An item whose data was cleared by FreeEntries yields 0 here, and so null.
    return reinterpret_cast<CRXComboEnt*>(itemData(index).value<quintptr>());
}

CRXComboEnt* CRXComboBmp::GetSelEntry(int* index) const
{
    const int i = currentIndex();
    if (index)
        *index = i;
    return EntryAt(i);
}

void CRXComboBmp::SelectImage(int image)
{
    for (int i = 0; i < count(); ++i) {
        const CRXComboEnt* entry = EntryAt(i);
        // Compares the image as GetImageIndex reports it, which a derived class may change. The
        // first match wins; without a match the selection stays.
        if (entry && GetImageIndex(*entry) == image) {
            setCurrentIndex(i);
            return;
        }
    }
}

void CRXComboBmp::FreeEntries(bool emptyCombo)
{
    // The addresses must leave the items before the records are destroyed, or EntryAt would return
    // dangling pointers. When the combo is not emptied, its rows keep their text but have no
    // entry.
    if (emptyCombo)
        clear();
    else
        for (int i = 0; i < count(); ++i)
            setItemData(i, QVariant());
    m_entries.clear();
}

int CRXComboBmp::GetItemHeight() const
{
    return std::max(QFontMetrics(font()).height() + 2, int(m_nCellSize) + 2);
}

// A null entry paints just the background, over the whole item. On the face the item is the
// style's edit field, so b follows that height and not GetItemHeight.
void CRXComboBmp::DrawItem(QPainter& painter, const QRect& item, const CRXComboEnt* entry, bool selected,
                           bool focus) const
{
    const QPalette& pal = palette();
    const int b = item.height() - 2;
    QRect text = item;
    if (entry) {
        // The picture box: b - 1 wide, from the item's top to 2 pixels above its bottom.
        QRect box(item.left(), item.top(), b - 1, item.height() - 2);
        painter.fillRect(box, Qt::white);
        box.adjust(1, 1, -1, -1);
        // Centres the cell: with an item 22 high, b is 20 and a 16 pixel cell is inset by 2.
        const int inset = (b - int(m_nCellSize)) / 2;
        const int image = GetImageIndex(*entry);
        // The second source takes precedence from its first image on, even where the strip has
        // such a cell. With a first image of 10 and a source 16 wide, image 12 is cell 2, rows 32
        // to 48.
        if (m_pBitmap2 && m_nFirstImage2 >= 0 && image >= m_nFirstImage2) {
            const int side = m_pBitmap2->GetWidth();
            const int cell = image - m_nFirstImage2;
            const RECT src{0, cell * side, side, (cell + 1) * side};
            const QRect to = box.translated(inset, inset);
            m_pBitmap2->Draw(painter, {to.left(), to.top(), to.left() + to.width(), to.top() + to.height()}, &src);
        } else if (m_nCellSize > 0 && image >= 0 && (image + 1) * m_nCellSize <= m_cells.width()) {
            painter.drawImage(box.topLeft() + QPoint(inset, inset), m_cells,
                              QRect(image * m_nCellSize, 0, m_nCellSize, m_nCellSize));
        }
        text.setLeft(item.left() + b + 1);
    }
    painter.fillRect(text, pal.color(selected ? QPalette::Highlight : QPalette::Base));
    if (entry) {
        painter.setPen(selected ? pal.color(QPalette::HighlightedText) : QColor::fromRgb(entry->textColor));
        painter.setFont(font());
        painter.drawText(text.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, entry->text);
        painter.setPen(pal.color(QPalette::Button));
        painter.drawLine(text.left(), text.bottom(), text.right(), text.bottom());
    }
    // Leaves out the bottom row, where the separating line was drawn.
    if (focus)
        DrawItemFocus(painter, *this, text.adjusted(0, 0, 0, -1), pal.color(selected ? QPalette::Highlight : QPalette::Base));
}

void CRXComboBmp::paintEvent(QPaintEvent*)
{
    // The frame and the drop button as the style draws them; the face item is ours.
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // Text and icon are taken out of the option because DrawItem paints them itself.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect face = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // A focused combo shows its face highlighted, without a focus rectangle. With nothing selected
    // the entry is null and the face stays blank.
    DrawItem(painter, face, GetSelEntry(), hasFocus(), false);
}
