// The prompt list window and the prompt state of its owner.
#include "data/formula/widgets/FmlaPrmpt.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Keeps a sorted set of prompt entries and shows their names in a popup beside an edit control.
// The host owns the entries, a generation number and the shown state; its Show has the window copy
// the names when the two generations differ, and otherwise just shows it again. Keys come in
// through OfferKey, which passes them to HandleKey and hides the list on KeyClose. A choice by key
// or mouse goes back as a queued Chosen signal with a row number, which matches an index into the
// entries as long as these have not changed since the list was filled.
constexpr int kMargin = 1;  // the thin border on every side
constexpr int kTextLeft = 4;

}  // namespace

void AddPromptVal(CRFmlaPrmptVals& entries, const QString& name, const QString& insert, int code)
{
    auto entry = std::make_unique<CRFmlaPrmptVal>();
    entry->code = code;
    entry->name = name;
    entry->insert = insert;
    // The comparison is strict, so an equal name goes after those already there: with "Abs" and
    // "Max" held, "abs" lands between them.
    auto at = std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
        return e->name.compare(name, Qt::CaseInsensitive) > 0;
    });
    entries.insert(at, std::move(entry));
}

CRFmlaPrmpt::CRFmlaPrmpt(QWidget* owner, int tag)
    // A tool-tip window: on top of everything, and showing or clicking it never takes the
    // activation from the owner's window.
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_tag(tag), m_owner(owner), m_font(QStringLiteral("Tahoma"))
{
    m_font.setPointSize(9);
    setFont(m_font);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) { SetTopRow(value); });
    connect(m_scrollBar, &QScrollBar::sliderReleased, this, &CRFmlaPrmpt::FocusBack);
    // Clicks on the arrows or the trough give the focus back at once. A drag waits for
    // sliderReleased, so the focus does not move in the middle of it.
    connect(m_scrollBar, &QScrollBar::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            emit FocusBack();
    });
}

CRFmlaPrmpt::~CRFmlaPrmpt() = default;

void CRFmlaPrmpt::ShowList(const CRFmlaPrmptVals& entries, int generation, int x, int selectedRow)
{
    const QFontMetrics metrics(m_font);
    // The extra pixel is the grey line that paintEvent draws under a row.
    m_rowHeight = metrics.height() + 1;
    m_names.clear();
    // The width of this text is the least the names get, however short they are.
    int textWidth = metrics.horizontalAdvance(QStringLiteral("AT LEAST THIS"));
    for (const auto& entry : entries) {
        m_names.append(entry->name);
        textWidth = std::max(textWidth, metrics.horizontalAdvance(entry->name));
    }
    const int rows = int(m_names.size());

    const QPoint ownerTopLeft = m_owner->mapToGlobal(QPoint(0, 0));
    const int ownerTop = ownerTopLeft.y();
    const int ownerBottom = ownerTop + m_owner->height();
    const QPoint below(ownerTopLeft.x() + x, ownerBottom);
    QScreen* screen = QGuiApplication::screenAt(below);
    if (!screen)
        screen = m_owner->screen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const int workTop = work.y();
    const int workBottom = work.y() + work.height();
    const int workRight = work.x() + work.width();

    // The last row's grey line falls on the bottom border, hence the -1: 3 rows of 15 pixels need
    // 3 * 15 + 2 - 1 = 46.
    int height = rows * m_rowHeight + 2 * kMargin - 1;
    int top = ownerBottom;
    m_visibleRows = rows;
    m_scrolling = false;
    // Below the owner is preferred, then above it. If neither side holds every row, the roomier
    // side is used with a scroll bar.
    if (ownerBottom + height <= workBottom) {
        top = ownerBottom;
    } else if (ownerTop - height >= workTop) {
        top = ownerTop - height;
    } else {
        const int roomBelow = workBottom - ownerBottom;
        const int roomAbove = ownerTop - workTop;
        const int room = std::max(roomBelow, roomAbove);
        // This is the height formula solved for the rows: 100 pixels of room and 15-pixel rows
        // give 99 / 15 = 6 rows and a height of 91. One row is kept even where there is less room
        // than that.
        m_visibleRows = std::max(1, (room - 2 * kMargin + 1) / m_rowHeight);
        height = m_visibleRows * m_rowHeight + 2 * kMargin - 1;
        top = roomBelow >= roomAbove ? ownerBottom : ownerTop - height;
        m_scrolling = true;
    }

    int width = textWidth + 2 * kMargin + 8;
    const int barWidth = m_scrolling ? m_scrollBar->sizeHint().width() : 0;
    width += barWidth;
    int left = below.x();
    if (left + width > workRight)
        left = workRight - width;

    m_generation = generation;
    m_selected = selectedRow >= 0 && selectedRow < rows ? selectedRow : -1;
    m_topRow = 0;
    if (m_scrolling) {
        m_scrollBar->setGeometry(width - kMargin - barWidth, kMargin, barWidth, height - 2 * kMargin);
        m_scrollBar->setRange(0, rows - m_visibleRows);
        m_scrollBar->setPageStep(m_visibleRows);
        // When setRange clamps a value left from a longer list, valueChanged moves m_topRow too;
        // setting 0 brings both back to the first row.
        m_scrollBar->setValue(0);
        m_scrollBar->show();
    } else {
        m_scrollBar->hide();
    }
    setGeometry(left, top, width, height);
    show();
    update();
}

void CRFmlaPrmpt::ShowAgain()
{
    show();
    update();
}

void CRFmlaPrmpt::Hide()
{
    // Without this, a mouse release arriving after the list is hidden would still emit Chosen.
    m_pressed = false;
    hide();
}

// Clamps the row, with -1 for an empty list, and scrolls just far enough to show it: with 6
// visible rows from row 0, selecting row 8 makes row 3 the top one.
void CRFmlaPrmpt::Select(int row)
{
    const int rows = int(m_names.size());
    m_selected = rows == 0 ? -1 : std::clamp(row, 0, rows - 1);
    if (m_selected >= 0) {
        if (m_selected < m_topRow)
            SetTopRow(m_selected);
        else if (m_selected >= m_topRow + m_visibleRows)
            SetTopRow(m_selected - m_visibleRows + 1);
    }
    update();
}

void CRFmlaPrmpt::SetTopRow(int row)
{
    const int limit = std::max(0, int(m_names.size()) - m_visibleRows);
    m_topRow = std::clamp(row, 0, limit);
    // The bar's valueChanged calls this method again; writing only a differing value ends that
    // round trip.
    if (m_scrolling && m_scrollBar->value() != m_topRow)
        m_scrollBar->setValue(m_topRow);
    update();
}

// With no row selected, Tab and Enter are left to the caller. Esc first clears a selection, and
// closes the list when there is none. Choosing a row does not hide the window here; the caller
// does that on KeyClose.
int CRFmlaPrmpt::HandleKey(int key)
{
    const int rows = int(m_names.size());
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_selected < 0)
            return KeyNotUsed;
        emit Chosen(m_selected);
        return KeyClose;
    case Qt::Key_Escape:
        if (m_selected < 0)
            return KeyClose;
        m_selected = -1;
        update();
        return KeyUsed;
    case Qt::Key_PageUp:
        // With 6 visible rows, row 8 goes to row 2, while row 4 has no full page above it and goes
        // to row 0.
        if (!m_scrolling || m_selected < m_visibleRows)
            Select(0);
        else
            Select(m_selected - m_visibleRows);
        return KeyUsed;
    case Qt::Key_PageDown:
        if (!m_scrolling || m_selected + m_visibleRows >= rows)
            Select(rows - 1);
        else
            Select(m_selected + m_visibleRows);
        return KeyUsed;
    case Qt::Key_Up:
        // On the first row, or with none selected, nothing moves, but the key still counts as used
        // and does not reach the edit.
        if (m_selected > 0)
            Select(m_selected - 1);
        return KeyUsed;
    case Qt::Key_Down:
        if (m_selected < 0)
            Select(0);
        else if (m_selected + 1 < rows)
            Select(m_selected + 1);
        return KeyUsed;
    default:
        return KeyNotUsed;
    }
}

int CRFmlaPrmpt::RowAt(int y) const
{
    // The row height is 0 until ShowList has run, and would be divided by below.
    if (m_rowHeight <= 0)
        return -1;
    const int row = m_topRow + (y - kMargin) / m_rowHeight;
    // The division rounds toward zero, so without the margin test a y of 0 would count as the top
    // row. With 15-pixel rows and top row 3, a y of 31 gives 3 + 30 / 15 = 5.
    return y >= kMargin && row < int(m_names.size()) ? row : -1;
}

void CRFmlaPrmpt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.fillRect(rect(), Qt::black);
    const int right = width() - kMargin - (m_scrolling ? m_scrollBar->width() : 0);
    const QRect inner(kMargin, kMargin, right - kMargin, height() - 2 * kMargin);
    painter.fillRect(inner, Qt::white);
    painter.setClipRect(inner);
    const QColor navy(0, 0, 128);
    const QColor grey(192, 192, 192);
    // Names are drawn until a row would start below the inner area; a row that is partly inside is
    // cut by the clip.
    for (int row = m_topRow, y = kMargin; row < int(m_names.size()) && y < inner.bottom() + 1;
         ++row, y += m_rowHeight) {
        const QRect cell(kMargin, y, inner.width(), m_rowHeight - 1);
        const bool selected = row == m_selected;
        painter.fillRect(cell, selected ? navy : QColor(Qt::white));
        painter.setPen(selected ? Qt::white : Qt::black);
        painter.drawText(cell.adjusted(kTextLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_names[row]);
        painter.setPen(grey);
        painter.drawLine(kMargin, y + m_rowHeight - 1, right - 1, y + m_rowHeight - 1);
    }
}

void CRFmlaPrmpt::keyPressEvent(QKeyEvent* event)
{
    if (HandleKey(event->key()) == KeyClose)
        Hide();
    emit FocusBack();
}

void CRFmlaPrmpt::mousePressEvent(QMouseEvent* event)
{
    const int row = RowAt(int(event->position().y()));
    if (row >= 0) {
        m_pressed = true;
        Select(row);
    }
}

// The row selected by the press is the one chosen; where the button is released is not looked at.
// A release without a press on a row does nothing.
void CRFmlaPrmpt::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    emit Chosen(m_selected);
    emit FocusBack();
}

void CRFmlaPrmpt::wheelEvent(QWheelEvent* event)
{
    // Qt reports 120 for a usual wheel notch, which moves one row; smaller movements divide to 0.
    // Turning the wheel away from the user is positive and lowers the top row.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) {
        SetTopRow(m_topRow - steps);
        emit FocusBack();
    }
}

CRPrmptHost::CRPrmptHost() = default;

CRPrmptHost::~CRPrmptHost() = default;

void CRPrmptHost::SetList(CRFmlaPrmpt* list, QWidget* control, std::function<void(int)> chosen)
{
    m_list = list;
    if (!list)
        return;
    // The control is the context of both connections, so they end with it. The second one also
    // holds a pointer to this host, which therefore has to live as long as they do.
    QObject::connect(list, &CRFmlaPrmpt::Chosen, control, std::move(chosen), Qt::QueuedConnection);
    QObject::connect(
        list, &CRFmlaPrmpt::FocusBack, control,
        [this, control] {
            // A control that already has the focus gets no focus-in event, so a flag set here
            // would linger until some later, unrelated one.
            if (control->hasFocus())
                return;
            focusFromList = true;
            control->activateWindow();
            control->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

void CRPrmptHost::Reset()
{
    if (m_list)
        m_list->Hide();
    m_shown = false;
    m_entries.clear();
    ++m_generation;
}

void CRPrmptHost::Show(bool show, bool force, int selectedRow, int caretX)
{
    if (show == m_shown && !force)
        return;
    if (!show || !m_list || m_entries.empty()) {
        if (m_list)
            m_list->Hide();
        m_shown = false;
        return;
    }
    // The window starts at generation -1 and the host at 0, so the first Show fills the list.
    // Entries added later without a Reset do not appear, as the generations still match. ShowAgain
    // keeps the old place and selection, so caretX and selectedRow count only for a refill.
    if (m_list->GenerationShown() != m_generation)
        m_list->ShowList(m_entries, m_generation, caretX, selectedRow);
    else
        m_list->ShowAgain();
    m_shown = true;
}

bool CRPrmptHost::OfferKey(int key)
{
    if (!m_shown || !HoldsNames())
        return false;
    const int used = m_list->HandleKey(key);
    if (used == CRFmlaPrmpt::KeyNotUsed)
        return false;
    // Going through Show clears m_shown as well as hiding the window, so later keys are no longer
    // offered to it.
    if (used == CRFmlaPrmpt::KeyClose)
        Show(false, false, -1, 0);
    return true;
}

void PostDialogKey(QWidget* control, int key)
{
    auto* dialog = qobject_cast<QDialog*>(control->window());
    if (!dialog)
        return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
    else if (key == Qt::Key_Escape)
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
}

bool IsPromptKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

QKeyEvent* TabKeyPress(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return nullptr;
    auto* key = static_cast<QKeyEvent*>(event);
    return key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ? key : nullptr;
}
