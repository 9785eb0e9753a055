// A list of traces, each row a sample of the trace beside its description, kept sorted by
// description without regard to case.
#pragma once

#include "standards/dialogs/ListBoxPictured.h"

class CRTrace;

class CListBoxTrace : public CListBoxPictured {
public:
    explicit CListBoxTrace(QWidget* parent = nullptr);

    // The trace is the caller's (not owned) and must outlive its row. The row's index.
    int AddTrace(const CRTrace* trace);
    const CRTrace* GetTrace(int row) const;
    // The selected row's trace; null when no row is selected, even when one has the focus.
    const CRTrace* GetSelTrace() const;
    // The row of the trace described exactly so; -1 when none.
    int FindDesc(const QString& desc) const;

protected:
    // Text height and its half.
    int MeasureItemHeight() const override;
    void PaintPicture(QPainter& painter, const QRect& area, const void* object) const override;
};
