// The formula edit control: cells, caret, selection, scrolling, keys, mouse and clipboard.
#include "data/formula/widgets/FmlaEdit.h"

#include "data/formula/Fmla.h"
#include "data/formula/FmlaTok.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QSize>

#include <algorithm>

namespace {

// Shows and edits one line of coloured character cells, while the subclass owns the text behind
// them. Typing, deleting, pasting and chosen prompts end in ReplaceText, where the subclass
// changes its text and rebuilds the cells. Adding or clearing cells just marks the layout as
// stale, and LayoutChrs measures them when a position is next needed. The selection is an anchor
// plus a signed length, with the caret at the moving end. Scrolling goes by whole cells through
// m_firstVisible, from which painting and hit testing derive their pixel offset.
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Every formula edit uses the same font, so character sizes are measured once per process.
QSize CharSize(const QFont& font, QChar ch)
{
    // The key is the character alone, so a size measured with one font is returned for any later
    // font too.
    static QHash<QChar, QSize> cache;
    auto it = cache.constFind(ch);
    if (it != cache.constEnd())
        return *it;
    const QFontMetrics metrics(font);
    // The extra pixel makes room for the shift of one pixel with which paintEvent draws each
    // character.
    const QSize size(metrics.horizontalAdvance(ch) + 1, metrics.height());
    cache.insert(ch, size);
    return size;
}

}  // namespace

CRFmlaEdit::CRFmlaEdit(QWidget* parent) : QWidget(parent), m_font(QStringLiteral("Tahoma"))
{
    m_font.setPointSize(10);
    setFont(m_font);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    m_autoScroll.setInterval(kAutoScrollMs);
    connect(&m_autoScroll, &QTimer::timeout, this, &CRFmlaEdit::AutoScrollTick);
    const int flash = QApplication::cursorFlashTime();
    // The flash time covers a full on and off cycle, so each phase gets half: 1000 ms gives a tick
    // every 500 ms.
    m_blink.setInterval(flash > 0 ? flash / 2 : 500);
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_caretBlinkOn = !m_caretBlinkOn;
        update();
    });
}

CRFmlaEdit::~CRFmlaEdit() = default;

void CRFmlaEdit::AddChr(QChar ch, COLORREF colour)
{
    CRFmlaChr cell;
    cell.ch = ch;
    cell.colour = colour;
    m_chrs.push_back(cell);
    m_layoutValid = false;
}

void CRFmlaEdit::ClearChrs()
{
    m_chrs.clear();
    m_layoutValid = false;
}

// An index outside the cells throws std::out_of_range. The reference holds only until cells are
// added or cleared.
const CRFmlaChr& CRFmlaEdit::GetChr(int index)
{
    LayoutChrs();
    return m_chrs.at(size_t(index));
}

void CRFmlaEdit::SetChrsFromTokens(const CRFmla& fmla, int textLength,
                                   const std::function<COLORREF(const CRFmlaTok&)>& colourOf)
{
    ClearChrs();
    for (int i = 0; i < fmla.GetTokCount(); ++i) {
        const CRFmlaTok* tok = fmla.GetTok(i);
        // Col() is used as the index of the token's first cell. With "a" at column 0 and "b" at
        // column 4, three blanks fill cells 1 to 3. No blanks are added where the cells already
        // reach the column.
        while (GetChrCount() < tok->Col())
            AddChr(QLatin1Char(' '), 0);
        const COLORREF colour = colourOf(*tok);
        for (QChar ch : tok->GetText())
            AddChr(ch, colour);
    }
    while (GetChrCount() < textLength)
        AddChr(QLatin1Char(' '), 0);
    update();
}

void CRFmlaEdit::LayoutChrs()
{
    if (m_layoutValid)
        return;
    if (!m_measured) {
        m_textHeight = QFontMetrics(m_font).height();
        m_caretWidth = 1;
        m_measured = true;
    }
    // Positions ignore scrolling. Widths 7 and 9 put the first two cells at 4 and 11, and the end
    // of the text at 20.
    int x = kTextLeft;
    for (CRFmlaChr& cell : m_chrs) {
        const QSize size = CharSize(m_font, cell.ch);
        cell.x = x;
        cell.y = 0;
        cell.width = size.width();
        cell.height = size.height();
        x += cell.width;
    }
    // Must be set before EnsureCaretVisible, which calls LayoutChrs again and would otherwise
    // recurse without end.
    m_layoutValid = true;
    // The cells may have become fewer since the last layout, so both indices are brought back into
    // range. The caret may stand behind the last cell, but the first visible index may not, except
    // that it is 0 when there are no cells.
    m_caret = std::clamp(m_caret, 0, GetChrCount());
    m_firstVisible = std::clamp(m_firstVisible, 0, std::max(0, GetChrCount() - 1));
    EnsureCaretVisible();
}

// Gives the unscrolled left edge of a cell. A negative index counts as 0, and the count or more
// gives the right edge of the last cell, where the caret stands at the end of the text.
int CRFmlaEdit::PosOf(int index)
{
    LayoutChrs();
    if (m_chrs.empty())
        return kTextLeft;
    if (index < GetChrCount())
        return m_chrs[size_t(std::max(index, 0))].x;
    const CRFmlaChr& last = m_chrs.back();
    return last.x + last.width;
}

int CRFmlaEdit::ScrollOffset()
{
    if (m_firstVisible <= 0 || m_chrs.empty())
        return 0;
    // Moves the first visible cell to the left margin: if its x is 20, the offset is 16 and it
    // appears at 4.
    return PosOf(m_firstVisible) - kTextLeft;
}

int CRFmlaEdit::ScreenXOf(int index) { return PosOf(index) - ScrollOffset(); }

int CRFmlaEdit::ChrFromPoint(int x)
{
    LayoutChrs();
    const int xx = x + ScrollOffset();
    int hit = -1;
    for (int i = 0; i < GetChrCount() && m_chrs[size_t(i)].x < xx; ++i)
        hit = i;
    if (hit < 0)
        return 0;
    const CRFmlaChr& cell = m_chrs[size_t(hit)];
    // For a cell at 20 with width 8, 23 gives the cell itself and 24 the next one. The result is a
    // caret position, so a point behind the last cell gives the count.
    return xx < cell.x + cell.width / 2 ? hit : hit + 1;
}

int CRFmlaEdit::TextTop() const { return (height() - m_textHeight) / 2; }

int CRFmlaEdit::EnsureCaretVisible()
{
    LayoutChrs();
    const int count = GetChrCount();
    const int clientWidth = width();
    int moved = 0;
    if (m_caret < m_firstVisible) {
        m_firstVisible = m_caret;
        moved = 1;
    } else {
        // Moves the view right one cell at a time until the caret and a small margin fit. In a
        // very narrow control it stops at the caret or the last cell, so the loop ends even if
        // nothing fits.
        while (ScreenXOf(m_caret) + kTextLeft >= clientWidth && m_firstVisible < m_caret &&
               m_firstVisible < count - 1) {
            ++m_firstVisible;
            moved = 1;
        }
    }
    // Scroll back left as far as the rest of the text still fits.
    while (m_firstVisible > 0 && PosOf(count) - PosOf(m_firstVisible - 1) + 8 <= clientWidth) {
        --m_firstVisible;
        moved = 1;
    }
    return moved;
}

// Finds the last cell that fits completely; one cut off by the right edge does not count. The
// result is -1 when there is none.
int CRFmlaEdit::GetLastVisible()
{
    LayoutChrs();
    const int offset = ScrollOffset();
    m_lastVisible = -1;
    for (int i = m_firstVisible; i < GetChrCount(); ++i) {
        const CRFmlaChr& cell = m_chrs[size_t(i)];
        if (cell.x - offset + cell.width > width())
            break;
        m_lastVisible = i;
    }
    return m_lastVisible;
}

// Unlike MoveCaret, this does not call OnCaretMoved, so a subclass can place the caret without
// being called back.
void CRFmlaEdit::SetCaretPosition(int position)
{
    m_selLength = 0;
    m_anchor = -1;
    m_caret = std::clamp(position, 0, GetChrCount());
    EnsureCaretVisible();
    update();
}

int CRFmlaEdit::GetSelStart(int* length) const
{
    int start = m_caret;
    int len = 0;
    if (m_selLength != 0 && m_anchor >= 0) {
        // Anchor 5 with length -3 gives start 2 and length 3.
        start = m_selLength < 0 ? m_anchor + m_selLength : m_anchor;
        len = m_selLength < 0 ? -m_selLength : m_selLength;
    }
    if (length)
        *length = len;
    return start;
}

void CRFmlaEdit::SetSelection(int length)
{
    if (m_anchor < 0)
        m_anchor = m_caret;
    // With 10 cells and the anchor at 8, a length of 5 is cut to 2 and the caret lands at 10. The
    // anchor stays, so a further call measures from the same place.
    m_selLength = std::clamp(m_anchor + length, 0, GetChrCount()) - m_anchor;
    m_caret = m_anchor + m_selLength;
    EnsureCaretVisible();
    update();
}

void CRFmlaEdit::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    update();
}

void CRFmlaEdit::SetPromptList(CRFmlaPrmpt* list)
{
    m_prompts.SetList(list, this, [this](int index) { OnPromptChosen(index); });
}

void CRFmlaEdit::ResetPrompts() { m_prompts.Reset(); }

void CRFmlaEdit::AddPromptVal(const QString& filter, const QString& name, const QString& insert, int code)
{
    QString put = insert;
    if (!filter.isEmpty()) {
        const QString& match = insert.isEmpty() ? name : insert;
        if (!match.startsWith(filter, Qt::CaseInsensitive))
            return;
        // Filter "Pr" with name "Price" and no insert text stores "ice", which goes in behind the
        // typed letters.
        put = match.mid(filter.size());
    } else if (put.isEmpty()) {
        // OnPromptChosen inserts only the insert text, so an entry without one gets its name here.
        put = name;
    }
    ::AddPromptVal(m_prompts.Entries(), name, put, code);
}

void CRFmlaEdit::ShowPrompt(bool show, bool force, int selectedRow)
{
    m_prompts.Show(show, force, selectedRow, ScreenXOf(m_caret));
}

void CRFmlaEdit::OnPromptChosen(int index)
{
    const CRFmlaPrmptVals& entries = m_prompts.Entries();
    if (index < 0 || index >= int(entries.size()))
        return;
    // Copied because InsertText reaches subclass code through ReplaceText, and that code may
    // rebuild the entries.
    const QString text = entries[size_t(index)]->insert;
    ShowPrompt(false, false, -1);
    // The entry goes in at the caret, whatever is selected.
    m_selLength = 0;
    m_anchor = -1;
    InsertText(text);
}

void CRFmlaEdit::Beep() { QApplication::beep(); }

void CRFmlaEdit::MoveCaret(int position, bool extend)
{
    position = std::clamp(position, 0, GetChrCount());
    if (extend) {
        // The old caret becomes the anchor when a selection begins. From caret 3, two steps right
        // with Shift keep the anchor at 3 and give lengths 1 and 2.
        if (m_selLength == 0)
            m_anchor = m_caret;
        m_caret = position;
        m_selLength = m_caret - m_anchor;
    } else {
        m_selLength = 0;
        m_anchor = -1;
        m_caret = position;
    }
    EnsureCaretVisible();
    // Called even when the limits kept the caret where it was, such as for Left at position 0.
    OnCaretMoved();
    update();
}

// Replaces the selection, or inserts at the caret when there is none; empty text just deletes the
// selection. It does not look at m_readOnly, so that check belongs to the callers.
void CRFmlaEdit::InsertText(const QString& text)
{
    int length = 0;
    const int start = GetSelStart(&length);
    m_selLength = 0;
    m_anchor = -1;
    // Set before ReplaceText, which expects the final caret: replacing 3 cells at 2 by "ab" gives
    // 4. It can lie beyond the old cells for a moment, and is limited again below in case the
    // subclass ends up with fewer cells.
    m_caret = start + int(text.size());
    ReplaceText(start, length, text);
    m_caret = std::clamp(m_caret, 0, GetChrCount());
    EnsureCaretVisible();
    update();
}

void CRFmlaEdit::Copy()
{
    int length = 0;
    const int start = GetSelStart(&length);
    if (length == 0)
        return;
    QString text;
    // The characters come from the cells, so the clipboard gets the text as displayed. With no
    // selection the clipboard keeps its content.
    for (int i = start; i < start + length && i < GetChrCount(); ++i)
        text += m_chrs[size_t(i)].ch;
    QApplication::clipboard()->setText(text);
}

void CRFmlaEdit::Cut()
{
    if (m_readOnly) {
        Beep();
        return;
    }
    int length = 0;
    GetSelStart(&length);
    if (length == 0)
        return;
    // The copy comes first because InsertText clears the selection and removes its text.
    Copy();
    InsertText(QString());
}

void CRFmlaEdit::Paste()
{
    if (m_readOnly) {
        Beep();
        return;
    }
    const QString text = QApplication::clipboard()->text();
    if (!text.isEmpty())
        InsertText(text);
}

void CRFmlaEdit::OnKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_prompts.OfferKey(key))
        OnDlgKey(key, modifiers);
}

void CRFmlaEdit::OnDlgKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        focusNextPrevChild(key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
    else
        PostDialogKey(this, key);
}

bool CRFmlaEdit::event(QEvent* event)
{
    // Catches Tab before QWidget::event can move the focus, so that it reaches OnKey and the list.
    if (QKeyEvent* tab = TabKeyPress(event)) {
        keyPressEvent(tab);
        return true;
    }
    return QWidget::event(event);
}

void CRFmlaEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Home: MoveCaret(0, shift); return;
    case Qt::Key_End: MoveCaret(GetChrCount(), shift); return;
    case Qt::Key_Left: MoveCaret(m_caret - 1, shift); return;
    case Qt::Key_Right: MoveCaret(m_caret + 1, shift); return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: {
        if (m_readOnly) {
            Beep();
            return;
        }
        // Kept to tell whether the deletion moved the caret. Delete without a selection leaves it
        // in place, while Backspace moves it back by one, and just a real move is reported.
        const int before = m_caret;
        int length = 0;
        GetSelStart(&length);
        if (length > 0) {
            InsertText(QString());
        } else if (key == Qt::Key_Backspace) {
            if (m_caret > 0) {
                // Lowered before the call because ReplaceText expects the caret where it belongs
                // afterwards.
                --m_caret;
                ReplaceText(m_caret, 1, QString());
            }
        } else if (m_caret < GetChrCount()) {
            ReplaceText(m_caret, 1, QString());
        }
        m_caret = std::clamp(m_caret, 0, GetChrCount());
        EnsureCaretVisible();
        if (m_caret != before)
            OnCaretMoved();
        update();
        return;
    }
    default:
        break;
    }
    if (IsPromptKey(key)) {
        OnKey(key, mods);
        return;
    }
    if (ctrl && (key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X)) {
        if (key == Qt::Key_C)
            Copy();
        else if (key == Qt::Key_V)
            Paste();
        else
            Cut();
        return;
    }
    const QString text = event->text();
    if (ctrl || (mods & Qt::AltModifier) || text.isEmpty() || !text[0].isPrint()) {
        // The base class ignores the event, which lets it travel on to the parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    if (m_readOnly) {
        Beep();
        return;
    }
    InsertText(text);
}

void CRFmlaEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        m_selecting = false;
        m_autoScroll.stop();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_caretAtDown = m_caret;
    m_selLength = 0;
    // The flag, the caret and the anchor are set before setFocus, because focusInEvent runs inside
    // it. That handler leaves the caret display alone during a drag and may open the list at the
    // new caret.
    m_selecting = true;
    m_lastMouse = event->position().toPoint();
    m_caret = ChrFromPoint(m_lastMouse.x());
    m_anchor = m_caret;
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    update();
}

void CRFmlaEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_selecting)
        return;
    m_lastMouse = event->position().toPoint();
    m_caret = ChrFromPoint(m_lastMouse.x());
    m_selLength = m_caret - m_anchor;
    // The timer takes over scrolling while the pointer is beyond the left or right edge, even if
    // the mouse is held still. Back inside, its ticks change nothing until the button is released.
    if ((m_lastMouse.x() < 0 || m_lastMouse.x() >= width()) && !m_autoScroll.isActive())
        m_autoScroll.start();
    update();
}

void CRFmlaEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_selecting)
        return;
    m_selecting = false;
    m_autoScroll.stop();
    m_caretShown = hasFocus();
    m_caretBlinkOn = true;
    update();
    // A drag is reported once, at its end, and not at all if the caret is back where it was before
    // the press.
    if (m_caret != m_caretAtDown)
        OnCaretMoved();
}

void CRFmlaEdit::AutoScrollTick()
{
    if (!m_selecting) {
        m_autoScroll.stop();
        return;
    }
    // A pointer above or below the control does not scroll.
    if (m_lastMouse.y() < 0 || m_lastMouse.y() >= height())
        return;
    if (m_lastMouse.x() < 0) {
        if (m_firstVisible > 0)
            --m_firstVisible;
        m_caret = m_firstVisible;
    } else if (m_lastMouse.x() >= width()) {
        const int last = GetLastVisible();
        if (last < GetChrCount() - 1) {
            ++m_firstVisible;
            // The view has moved by one, so the last visible cell is determined again. If it goes
            // from 9 to 10, the caret goes to 11, behind that cell.
            m_caret = GetLastVisible() + 1;
        } else {
            m_caret = GetChrCount();
        }
    } else {
        return;
    }
    // The anchor stays where the drag began, so the selection grows with each cell scrolled.
    m_selLength = m_caret - m_anchor;
    update();
}

void CRFmlaEdit::paintEvent(QPaintEvent*)
{
    LayoutChrs();
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(kBorderColour));
    painter.fillRect(rect().adjusted(1, 1, -1, -1), m_readOnly ? ToQColor(kReadOnlyColour) : QColor(Qt::white));
    painter.setFont(m_font);
    const int top = TextTop();
    const int ascent = QFontMetrics(m_font).ascent();
    const int offset = ScrollOffset();
    m_lastVisible = -1;
    for (int i = m_firstVisible; i < GetChrCount(); ++i) {
        const CRFmlaChr& cell = m_chrs[size_t(i)];
        const int x = cell.x - offset;
        // Stops at the first cell that does not fit, so no character is drawn cut off.
        if (x + cell.width > width())
            break;
        painter.setPen(ToQColor(cell.colour));
        painter.drawText(QPoint(x + 1, top + ascent), QString(cell.ch));
        m_lastVisible = i;
    }
    int length = 0;
    const int start = GetSelStart(&length);
    if (length > 0) {
        // A QRect made from two points includes both, hence the -1: cells from 20 up to 36 give
        // pixels 20 to 35. Clipping to the control handles a selection that starts left of the
        // view.
        const QRect band = QRect(QPoint(ScreenXOf(start), top), QPoint(ScreenXOf(start + length) - 1,
                                                                        top + m_textHeight - 1))
                               .intersected(rect());
        // Exclusive or with white inverts the colours beneath, so selected black text on white
        // becomes white on black. The normal mode must be restored before the caret is drawn.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(band, Qt::white);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (m_caretShown && m_caretBlinkOn && hasFocus())
        painter.fillRect(QRect(ScreenXOf(m_caret), top, m_caretWidth, m_textHeight), Qt::black);
}

void CRFmlaEdit::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    LayoutChrs();
    if (!m_selecting) {
        m_caretShown = true;
        m_caretBlinkOn = true;
        m_blink.start();
    }
    const bool fromList = m_prompts.focusFromList;
    // Reset on every focus gain, so a mark set by the list suppresses just one opening.
    m_prompts.focusFromList = false;
    if (!fromList && !m_readOnly)
        ShowPrompt(true, false, 0);
    update();
}

void CRFmlaEdit::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_caretShown = false;
    m_blink.stop();
    // The list never takes the focus, so losing it always closes the list.
    ShowPrompt(false, false, -1);
    // Ends a drag as well; the later button release is then ignored.
    m_selecting = false;
    m_autoScroll.stop();
    update();
}

void CRFmlaEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A stale layout needs nothing here, because LayoutChrs brings the caret into view when it
    // next runs.
    if (m_layoutValid)
        EnsureCaretVisible();
}
