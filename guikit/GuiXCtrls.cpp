// Tip controls and the picture combo.
#include "guikit/GuiXCtrls.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QStyleOptionComboBox>

namespace {

const int kTipTimer = 80;

}  // namespace

CRXTipHelper::~CRXTipHelper()
{
    delete m_pTip.data();
}

void CRXTipHelper::Create(QWidget* control, const QFont* font)
{
    auto* tip = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    tip->setAttribute(Qt::WA_ShowWithoutActivating);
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

bool CRXTipHelper::Show(QWidget* control, int screenX, int screenY, int room, const QString& text, const QFont* font)
{
    if (!m_pTip)
        Create(control, font);
    const QFontMetrics fm(font ? *font : control->font());
    if (fm.horizontalAdvance(text) <= room) {
        Hide();
        return false;
    }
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

bool CRXTipHelper::IsShown() const
{
    return m_pTip && m_pTip->isVisible();
}

// --- list -----------------------------------------------------------------------------------

CRXListTip::CRXListTip(QWidget* parent) : QListWidget(parent)
{
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void CRXListTip::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    QListWidgetItem* it = itemAt(p);
    if (it) {
        // An entry is as wide as the list shows it, as a list box's are.
        QRect r = visualItemRect(it);
        r.setRight(viewport()->width() - 1);
        int room = r.width() - 4;
        const QPoint at = GetTipPos(QRect(viewport()->mapToGlobal(r.topLeft()), r.size()), room);
        if (m_tip.Show(this, at.x(), at.y(), room, it->text(), nullptr))
            m_timer.start(kTipTimer, this);
    } else {
        m_tip.Hide();
    }
    QListWidget::mouseMoveEvent(e);
}

void CRXListTip::leaveEvent(QEvent* e)
{
    QListWidget::leaveEvent(e);
}

void CRXListTip::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_timer.timerId()) {
        QListWidget::timerEvent(e);
        return;
    }
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    if (!viewport()->rect().contains(p) || !isVisible()) {
        m_timer.stop();
        m_tip.Hide();
    }
}

// --- combo ----------------------------------------------------------------------------------

CRXComboTip::CRXComboTip(QWidget* parent) : QComboBox(parent)
{
    setMouseTracking(true);
}

QRect CRXComboTip::GetFace() const
{
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, this);
    QRect face = rect();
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

CRXComboBmp::CRXComboBmp(const QImage& cells, QWidget* parent) : CRXComboTip(parent), m_cells(cells)
{
    m_nCellSize = m_cells.height();
    setIconSize(QSize(m_nCellSize, m_nCellSize));
}

CRXComboBmp::CRXComboBmp(int bitmapId, QWidget* parent)
    : CRXComboBmp(QImage(QStringLiteral(":/Veltrano/BITMAP/%1").arg(bitmapId)), parent)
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
    entry->textColor = palette().color(QPalette::Text).rgb();
    addItem(CellIcon(image), text, QVariant::fromValue(reinterpret_cast<quintptr>(entry.get())));
    m_entries.push_back(std::move(entry));
    if (select)
        setCurrentIndex(count() - 1);
}

void CRXComboBmp::AddItems(const Item* table, int keyImage)
{
    for (const Item* e = table; e->text; ++e)
        AddItem(e->image, QString::fromUtf8(e->text), 0, e->image == keyImage);
}

CRXComboEnt* CRXComboBmp::GetSelEntry(int* index) const
{
    const int i = currentIndex();
    if (index)
        *index = i;
    return i < 0 ? nullptr : reinterpret_cast<CRXComboEnt*>(itemData(i).value<quintptr>());
}

void CRXComboBmp::SelectImage(int image)
{
    for (int i = 0; i < count(); ++i) {
        const auto* entry = reinterpret_cast<const CRXComboEnt*>(itemData(i).value<quintptr>());
        if (entry && GetImageIndex(*entry) == image) {
            setCurrentIndex(i);
            return;
        }
    }
}

void CRXComboBmp::FreeEntries(bool emptyCombo)
{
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
