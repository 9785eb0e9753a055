// Key code mapping between Qt and the toolkit.
#include "guikit/GuiKeys.h"

#include "platform/wintypes.h"

#include <QKeyEvent>

// Translates Qt key events into the virtual-key codes and characters that the toolkit works with.
// VkFromKeyEvent hands an event's key to VkFromQtKey, and IsTreeKey tests codes of that kind.
// CharFromKeyEvent goes by the event's text instead, so one event can give a code, a character,
// both or neither.
int VkFromQtKey(int key)
{
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: break;
    }
    // Both code ranges run without gaps, so the offset carries over: Key_F5 lies 4 after Key_F1
    // and gives VK_F5.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;  // Qt's codes of letters and digits are their upper-case characters
    return 0;
}

int VkFromKeyEvent(const QKeyEvent* e)
{
    return VkFromQtKey(e->key());
}

bool IsTreeKey(int vk, bool ctrl)
{
    switch (vk) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE: return true;
    // Without Ctrl these letters are ordinary typing.
    case 'C':
    case 'V':
    case 'X': return ctrl;
    default: return vk >= VK_F1 && vk <= VK_F24;
    }
}

char32_t CharFromKeyEvent(const QKeyEvent* e)
{
    const QString text = e->text();
    if (text.isEmpty())
        return 0;
    // UCS-4 joins a surrogate pair into one value; of a longer text just the first character
    // counts.
    const QList<uint> ucs = text.toUcs4();
    return ucs.isEmpty() ? 0 : char32_t(ucs.front());
}
