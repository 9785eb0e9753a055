// The program's one multi-download window: made on first use over the main window, hidden
// and shown again by its command, asked before the program closes.
#pragma once

class CDlgDnldMult;
class QWidget;

// Hides the window when it shows, else shows it (made over the parent on first use).
void ToggleDnldMult(QWidget* parent);
// Whether the program may close: true without a window, else the window's question.
bool DnldMultQueryClose();
// The window, or null before its first use.
CDlgDnldMult* FindDnldMult();
