// Choosing a standard trace for a caller.
#pragma once

class CRTrace;
class QWidget;

// The standard traces whose first data type is dataType (-1: all) to pick from, the trace's own
// description preselected. After a pick the chosen trace is copied into the trace, it becomes
// the trace picked last, and the answer is true; the caller then tells the panes that the last
// pick changed.
bool SelectStdTrace(bool placeAtCursor, CRTrace& trace, int dataType, QWidget* parent = nullptr);
// Whether the standard traces are picked and kept in their folder tree ("TraceUseTree", on
// unless switched off), else in flat lists.
bool UseTraceTree();
