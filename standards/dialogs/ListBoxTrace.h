// A list of traces, each row a sample of the trace beside its description, kept sorted by
// description without regard to case.
#pragma once

#include <QListWidget>

class CRTrace;

class CListBoxTrace : public QListWidget {
public:
    explicit CListBoxTrace(QWidget* parent = nullptr);

    // The trace is the caller's (not owned) and must outlive its row. The row's index.
    int AddTrace(const CRTrace* trace);
    const CRTrace* GetTrace(int row) const;
    // The selected row's trace; null when no row is selected, even when one has the focus.
    const CRTrace* GetSelTrace() const;
    // The row of the trace described exactly so; -1 when none.
    int FindDesc(const QString& desc) const;
    // Text height and its half.
    int GetItemHeight() const;

private:
    mutable int m_itemHeight = -1;
};
