// Qt keys as the virtual-key codes the toolkit's key handlers take.
#pragma once

class QKeyEvent;

// 0 for keys the toolkit has no code for.
int VkFromQtKey(int key);
int VkFromKeyEvent(const QKeyEvent* e);
// Keys the root offers to its element tree (Shift and Ctrl alone are not).
bool IsTreeKey(int vk, bool ctrl);
// The character a key event types, or 0.
char32_t CharFromKeyEvent(const QKeyEvent* e);
