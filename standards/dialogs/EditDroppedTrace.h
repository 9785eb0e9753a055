// The trace editor a text dropped on the trace panel opens.
#pragma once

class CRTrace;
class QWidget;

// Edits the new trace at the mouse, in the easy editor or the full one, and stores it as a
// standard trace at OK. newMeas is the start-measuring choice, shown and handed back. False
// when cancelled; the trace is then as it was.
bool EditDroppedTrace(bool easy, CRTrace& trace, bool& newMeas, QWidget* parent = nullptr);
