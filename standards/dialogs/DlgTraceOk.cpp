// The full trace editor: placement, and the checks and the standard trace of OK.
#include "standards/dialogs/DlgTrace.h"

#include "foundation/BidCode.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/TraceStyleCtls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

// Places the full trace editor at its first show and carries out OK. A dialog opened at the cursor
// neither restores nor saves the window place, so it leaves the remembered one alone. accept calls
// CheckOk, which reads the controls into m_trace, puts its checks and questions in turn and may
// end in SaveAsStandard. A false result keeps the dialog open, with the values read so far still
// in m_trace.
void CDlgTrace::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_placed)
        return;
    m_placed = true;
    if (m_placeAtCursor)
        PlaceWindowAt(this, m_cursor);
    else
        GetAppPrefs()->RestoreWndPlace(RPref::TraceEdit_WndPlace6, this, TRUE);
}

void CDlgTrace::ReadControls()
{
    m_trace->Desc = m_desc->text();
    m_trace->SetPntText(m_ptText->text());
    m_trace->LeaderSize = m_leader->value();
    m_trace->LineWidth = m_width->value();
    m_trace->PtSize = m_ptSize->value();
    m_trace->TextSize = m_textSize->value();
}

void CDlgTrace::accept()
{
    if (!CheckOk())
        return;
    if (!m_placeAtCursor)
        GetAppPrefs()->SaveWndPlace(RPref::TraceEdit_WndPlace6, this);
    QDialog::accept();
}

bool CDlgTrace::CheckOk()
{
    // The checks below look at m_trace, so the typed values must be in it first.
    ReadControls();
    const bool std = m_mode == ModeStd;
    if (std && m_trace->Desc.isEmpty()) {
        RMessageBox(QStringLiteral("Trace description required"), MB_OK, {}, this);
        m_desc->setFocus();
        return false;
    }
    // The check would also find the trace being edited under its own description, so it suits
    // adding and stays off when a stored trace is edited.
    if (std && m_dupCheck && CSbvStdsDBMgr::Get().SeekStdTrace(m_trace->Desc, FALSE)) {
        RMessageBox(StdsFmt("A trace with description \"%s\" already exists.\nChange the description and try again.",
                            m_trace->Desc),
                    MB_OK, {}, this);
        m_desc->setFocus();
        return false;
    }
    QString code;
    QString message;
    if (!ValidateStdBidCode(m_bidCode->text(), code, message)) {
        RMessageBox(message, MB_OK, {}, this);
        m_bidCode->setFocus();
        return false;
    }
    // The form returned by the validation goes to the trace and back into the edit, so both agree
    // if a later question keeps the dialog open.
    m_trace->BidCode = code;
    m_bidCode->setText(code);
    if (!m_trace->IsVisible() &&
        RMessageBox(QStringLiteral("Trace will be invisible against a white background.\nIs that what you want?"),
                    MB_YESNO, {}, this) != IDYES)
        return false;
    // The boxes are set again from ShowQtys after this call, so they match what the trace now
    // holds.
    m_trace->ConfirmHideQtys();
    for (int i = 0; i < 4; ++i)
        m_show[i]->setChecked(m_trace->ShowQtys[i] != 0);
    // In start-new-measurement mode the same box has another meaning, so this question is skipped.
    // No clears the tick and carries on with OK, while Cancel returns to the editor.
    if (m_useForAll->isChecked() && !m_startNewMeas) {
        const int answer = RMessageBox(
            QStringLiteral("You have checked \"Use this trace for ALL new measurements\".\n\nThat means ALL new "
                           "measurements will use this trace\nuntil you manually change the measurement trace.\n\nAre "
                           "you SURE you want to do that?"),
            MB_YESNOCANCEL | MB_DEFBUTTON2, {}, this);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDNO)
            m_useForAll->setChecked(false);
    }
    if ((!std && m_saveStd->isChecked()) || m_startNewMeas)
        return SaveAsStandard();
    return true;
}

// True means either that the standard was stored or that the user finishes without it;
// m_stdsChanged tells the two apart.
bool CDlgTrace::SaveAsStandard()
{
    CSbvStdsDBMgr& stds = CSbvStdsDBMgr::Get();
    QString reason;
    if (m_trace->Desc.isEmpty()) {
        reason = QStringLiteral("no trace description has been specified");
    } else if (stds.SeekStdTrace(m_trace->Desc, FALSE)) {
        reason = StdsFmt("a trace with description \"%s\" already exists", m_trace->Desc);
    } else {
        // A second copy is stored because its folder is cleared; the edited trace keeps its own
        // folder for the owner.
        CRTrace standard(*m_trace);
        standard.Folder.clear();
        if (stds.AddStdTrace(standard, reason)) {
            m_stdsChanged = true;
            return true;
        }
    }
    return RMessageBox(StdsFmt("The trace could not be saved as a standard because\n%s\n\nDo you still want to "
                               "complete the trace edit?",
                               reason),
                       MB_YESNO, {}, this) == IDYES;
}
