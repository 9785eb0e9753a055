// The trace button.
#include "standards/dialogs/BtnTrace.h"

#include "drawing/doxdraw/TraceDraw.h"
#include "drawing/imaging/GdipMgr.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "standards/dialogs/DlgTrace.h"

#include <QPainter>

// Keeps its own copy of a trace, paints a sample of it and hands it to the trace editor on a
// click. The copy is replaced only when the editor is accepted, and the click is passed to the
// base class after that, so whoever handles it finds the edited trace.
CRBtnTrace::CRBtnTrace(QWidget* parent) : CRBtn(parent) {}

void CRBtnTrace::SetTrace(const CRTrace& trace)
{
    m_trace.Copy(trace);
    update();
}

void CRBtnTrace::SetExtID(const QString& extId)
{
    const CSbvExtStd* ext = CSbvExtMgr::Get().FindStd(extId);
    m_trace.SetExtID(ext ? ext->ID : QString());
    for (int slot = 0; slot < 4; ++slot) {
        if (m_trace.DataTypes[slot] != CRTrace::Variable)
            continue;
        int index = -1;
        // Only whether the variable exists matters here; index is not used further.
        if (ext && ext->FindVar(m_trace.VarNames[slot], false, &index))
            continue;
        // The first slot falls back to Count, so that it still has something to measure; the
        // others may be without data.
        m_trace.DataTypes[slot] = slot == 0 ? CRTrace::Count : CRTrace::NoData;
        m_trace.VarNames[slot].clear();
    }
}

void CRBtnTrace::OnClick()
{
    CDlgTrace dlg(m_nMode, parentWidget());
    // The defaults serve just an unset trace, and only if a data type, description or bid code is
    // given; a default extension alone is not enough.
    const bool fresh = m_trace.IsUnset() && (m_nDataType != 0 || !m_strDfltDesc.isEmpty() || !m_strDfltBidCode.isEmpty());
    if (fresh) {
        CRTrace trace;
        trace.SetDefaults();
        trace.SetDataType(0, m_nDataType, m_strDataTypeName);
        trace.Desc = m_strDfltDesc;
        trace.BidCode = m_strDfltBidCode;
        trace.SetExtID(m_strDfltExtID);
        dlg.SetTrace(&trace);
    } else {
        dlg.SetTrace(&m_trace);
        dlg.SetFreeze(m_bFreeze != 0);
    }
    dlg.SetTitle(m_strTitle);
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_trace.Copy(dlg.GetTrace());
    m_bFreeze = dlg.GetFreeze() ? 1 : 0;
    update();
    CRBtn::OnClick();
}

void CRBtnTrace::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    QRect inner = rect().adjusted(5, 3, -5, -3);
    if (m_bBorder) {
        p.setPen(Qt::black);
        p.drawRect(inner.adjusted(0, 0, -1, -1));
        inner.adjust(1, 1, -1, -1);
    }
    if (!isEnabled()) {
        p.fillRect(inner, palette().button());
        return;
    }
    p.fillRect(inner, Qt::white);
    if (!m_trace.IsUnset()) {
        CRGdipGraphics g(p);
        // QRect's right() and bottom() are the last pixels inside, while RECT's edges lie one past
        // them: left 5 and width 20 give right() 24 and a RECT edge of 25.
        DrawSamplePlus(m_trace, g, RECT{inner.left(), inner.top(), inner.right() + 1, inner.bottom() + 1});
    }
}
