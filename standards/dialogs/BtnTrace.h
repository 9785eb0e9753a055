// A button that holds a trace, shows its sample and edits it in the trace editor when clicked.
#pragma once

#include "foundation/widgets/OwnerBtns.h"
#include "model/records/Trace.h"

class CRBtnTrace : public CRBtn {
public:
    explicit CRBtnTrace(QWidget* parent = nullptr);

    // A copy of the trace; the button repaints.
    void SetTrace(const CRTrace& trace);
    const CRTrace& GetTrace() const { return m_trace; }
    // The extension of that ID (none when no standard extension has it); slots naming variables
    // the extension lacks go back to Count (slot 1) or no data type. No repaint.
    void SetExtID(const QString& extId);
    // Runs the editor; after OK the trace is the edited one and the click goes on to the parent.
    void OnClick() override;

    int m_nMode = 2;
    int m_nDataType = 0;
    QString m_strDataTypeName;
    QString m_strTitle;
    QString m_strDfltDesc;
    QString m_strDfltBidCode;
    QString m_strDfltExtID;
    int m_bBorder = 1;
    int m_bFreeze = 0;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    CRTrace m_trace;
};
