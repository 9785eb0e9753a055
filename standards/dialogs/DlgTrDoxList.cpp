// The flat standard trace selection list.
#include "standards/dialogs/DlgTrDoxList.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/ListBoxTrace.h"
#include "standards/dialogs/TraceStyleCtls.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

// Lets the user pick one standard trace from a list that is loaded anew at every exec(). The list
// box and the chosen pointer refer to traces held in m_traces, so a result from GetChosen() must
// be used while the dialog lives and before it is run again. Preselection, data type and placement
// have to be set before exec(), which reads them. Both ways of choosing, OK and a double click,
// end in Choose(), which also stores the description as the last selection.
CDlgTrDoxList::CDlgTrDoxList(QWidget* parent)
    : QDialog(parent), m_list(new CListBoxTrace(this)),
      m_showAtStart(new QCheckBox(QStringLiteral("Display this list when starting new measurements"), this))
{
    setWindowTitle(QStringLiteral("Select a Standard Trace"));
    m_list->setObjectName(QString::number(IdcList));
    m_showAtStart->setObjectName(QString::number(IdcShowAtStart));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_list, 1);
    outer->addWidget(m_showAtStart);
    outer->addWidget(buttons);
    resize(320, 420);

    int showAtStart = 0;
    GetAppPrefs()->ReadBool(RPref::Takeoff_TraceLst, showAtStart);
    m_showAtStart->setChecked(showAtStart != 0);
    // Written at the click, so Cancel does not take it back. The clicked signal is not sent by
    // setChecked() above, so loading the value does not write it again.
    connect(m_showAtStart, &QCheckBox::clicked, this,
            [](bool on) { GetAppPrefs()->WriteInt(RPref::Takeoff_TraceLst, on ? 1 : 0); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgTrDoxList::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgTrDoxList::reject);
    // The row clicked is already known, so this calls QDialog::accept() directly and skips the
    // search for a selection in the override.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        Choose(m_list->GetTrace(m_list->row(item)));
        QDialog::accept();
    });
}

CDlgTrDoxList::~CDlgTrDoxList() = default;

void CDlgTrDoxList::SetPlaceAtCursor(bool place)
{
    m_placeAtCursor = place;
    if (place)
        m_cursor = CursorPos();
}

void CDlgTrDoxList::Load()
{
    m_list->clear();
    CSbvStdsDBMgr::Get().ListStdTraces(m_traces, true, m_dataType);
    for (const auto& trace : m_traces)
        m_list->AddTrace(trace.get());
    const int row = m_list->FindDesc(m_preselect);
    if (row >= 0)
        m_list->setCurrentRow(row);
}

int CDlgTrDoxList::exec()
{
    Load();
    if (m_placeAtCursor) {
        GetAppPrefs()->ReadWndSize(RPref::TraceList_WndPlace, m_cursor.x, m_cursor.y, this, TRUE);
        PlaceWindowAt(this, m_cursor);
    }
    m_shown = true;
    return QDialog::exec();
}

void CDlgTrDoxList::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // Sizes set before exec() reaches its end, such as the constructor's default, must not
    // overwrite the stored one.
    if (m_shown && m_placeAtCursor)
        GetAppPrefs()->WriteWndSize(RPref::TraceList_WndPlace, this);
}

void CDlgTrDoxList::Choose(const CRTrace* trace)
{
    m_chosen = trace;
    if (trace)
        GetAppPrefs()->WriteStr(RPref::TraceLastSelect, trace->Desc);
}

void CDlgTrDoxList::accept()
{
    const CRTrace* trace = m_list->GetSelTrace();
    if (!trace) {
        // With no row selected, OK falls back to the preselected description. If that is not in
        // the list either, OK acts as Cancel.
        const int row = m_list->FindDesc(m_preselect);
        if (row < 0) {
            reject();
            return;
        }
        trace = m_list->GetTrace(row);
    }
    Choose(trace);
    QDialog::accept();
}
