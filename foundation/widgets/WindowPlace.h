// Placing windows over or beside other windows, within the screen's work area.
#pragma once

class QWidget;

// Moves the window to the centre of the owner's frame (halves rounded down); over the work
// area of its screen when there is no owner.
void CenterWindowOver(const QWidget* owner, QWidget* window);
// Puts the window right of the anchor, else left of it (keeping its top), else above, else
// below it (keeping its left), where it fits in the work area; false when it stays put.
bool PlaceWindowBeside(const QWidget* anchor, QWidget* window);
