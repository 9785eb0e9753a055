// The live preview of the trace a trace dialog edits: a white, sunken window with the trace
// drawn on four corner points.
#pragma once

#include <QFrame>

class CRTrace;

class CWndTracePrvw : public QFrame {
public:
    // The trace is the dialog's (not owned) and must outlive the window.
    explicit CWndTracePrvw(QWidget* parent, const CRTrace* trace = nullptr);

    void SetTrace(const CRTrace* trace);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    const CRTrace* m_trace;
};
