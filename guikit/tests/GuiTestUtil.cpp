// Shared pieces of the toolkit's tests.
#include "GuiTestUtil.h"

#include "data/LkupLst.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

namespace guitest {

NotifyWindow::NotifyWindow()
{
    resize(400, 300);
}

// Toolkit notices are recorded in order and consumed here. The type is compared before the cast,
// and other events must go on to QWidget or the window would no longer work as a window.
bool NotifyWindow::event(QEvent* e)
{
    if (e->type() == CRGuiNotifyEvent::EventType()) {
        const auto* n = static_cast<CRGuiNotifyEvent*>(e);
        notes.emplace_back(n->m_nCode, n->m_nArg);
        return true;
    }
    return QWidget::event(e);
}

std::vector<int> NotifyWindow::Codes() const
{
    std::vector<int> codes;
    for (const auto& [code, arg] : notes)
        codes.push_back(code);
    return codes;
}

bool NotifyWindow::Has(int code) const
{
    return Count(code) > 0;
}

int NotifyWindow::Count(int code) const
{
    int n = 0;
    for (const auto& note : notes)
        n += note.first == code ? 1 : 0;
    return n;
}

// Ids run from 1 in the order of adding. They stay unique only while no field is removed, since
// the next id comes from the number of fields. A new field has no choices and refuses nothing.
int TestDSrc::Add(const QString& name, const QString& value)
{
    const int id = int(fields.size()) + 1;
    fields[id] = Field{name, value, {}, {}};
    return id;
}

// Each call is counted, found or not, so a test can check how often names are looked up.
int TestDSrc::FindField(const QString& name)
{
    ++findCalls;
    for (const auto& [id, field] : fields) {
        if (field.name == name)
            return id;
    }
    return -1;
}

void TestDSrc::FillLookup(CRGui* element, CRLkupLst& list)
{
    auto it = fields.find(element->m_nFieldId);
    if (it == fields.end())
        return;
    for (const auto& [value, text] : it->second.choices)
        list.AddItem(value, &text);
}

void TestDSrc::GetText(CRGui* element, QString& text)
{
    auto it = fields.find(element->m_nFieldId);
    text = it == fields.end() ? QString() : it->second.value;
}

// A refusal with a non-empty reason returns before anything changes, so puts lists accepted texts
// only. An element without a known field reports success but stores and logs nothing.
bool TestDSrc::PutText(CRGui* element, const QString& text, QString& message, QString& stored)
{
    auto it = fields.find(element->m_nFieldId);
    if (it == fields.end())
        return true;
    if (it->second.refuse) {
        const QString reason = it->second.refuse(text);
        if (!reason.isEmpty()) {
            message = reason;
            return false;
        }
    }
    it->second.value = text;
    stored = text;
    puts.emplace_back(element->m_nFieldId, text);
    return true;
}

bool TestDSrc::GetToolTipText(CRGui* element, int x, int y, QString& text)
{
    auto it = tips.find(element->m_nFieldId);
    if (it == tips.end())
        return false;
    text = it->second;
    return true;
}

// Each child is offered height 0 and sets its own m_cy, which must be read after PlaceChild to
// place the next one. Two children of 30 land at 0 and 30 and make the container 60 high, whatever
// height was asked.
void StackCont::SetSize(int width, int height)
{
    int y = 0;
    for (int i = 0; i < GetCount(); ++i) {
        PlaceChild(i, width, 0, 0, y);
        y += GetChild(i)->m_cy;
    }
    m_cx = width;
    m_cy = y;
}

// Handling one event can post another, so a single pass may leave work behind. Five passes settle
// short chains.
void Flush()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// An open popup comes before the focus widget because Qt sends it the keys while it is open.
QWidget* KeyTarget(CRGuiRoot* root)
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : root;
}

void Key(CRGuiRoot* root, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(KeyTarget(root), key, modifiers);
    Flush();
}

void Type(CRGuiRoot* root, const QString& text)
{
    // The target is chosen once for the whole text, so it does not follow a focus change between
    // two characters.
    QTest::keyClicks(KeyTarget(root), text);
    Flush();
}

void Press(QWidget* widget, const QPoint& at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QTest::mousePress(widget, button, modifiers, at);
    Flush();
}

void Release(QWidget* widget, const QPoint& at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseRelease(widget, button, modifiers, at);
    Flush();
}

void Move(QWidget* widget, const QPoint& at)
{
    // QTest moves only the cursor here; the widget gets the move the window system would send.
    const QPointF local(at);
    // The event itself names no button, while the held buttons come from the application. This way
    // a move after Press is seen as a drag.
    QMouseEvent move(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton,
                     QApplication::mouseButtons(), QApplication::keyboardModifiers());
    QApplication::sendEvent(widget, &move);
    Flush();
}

// The widget must outlive the press, because the release is sent to it after the queued events
// have run.
void Click(QWidget* widget, const QPoint& at, Qt::KeyboardModifiers modifiers)
{
    Move(widget, at);
    Press(widget, at, Qt::LeftButton, modifiers);
    Release(widget, at, Qt::LeftButton, modifiers);
}

QPoint Centre(const CRGui* element)
{
    return QPoint(element->m_x + element->m_cx / 2, element->m_y + element->m_cy / 2);
}

void ShowActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    // Set explicitly because focus and key tests need an active window. The result of the wait is
    // dropped, so a window that never becomes active shows up only in later checks.
    QApplication::setActiveWindow(window);
    (void)QTest::qWaitForWindowActive(window);
    Flush();
}

// The comparison is strict: 0 counts every pixel that is not fully clear and 254 only the opaque
// ones. An image without an alpha channel counts as opaque throughout.
int OpaquePixels(const QImage& image, int aboveAlpha)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x)
            count += qAlpha(argb.pixel(x, y)) > aboveAlpha ? 1 : 0;
    }
    return count;
}

}  // namespace guitest
