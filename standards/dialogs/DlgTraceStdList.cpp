// The flat standard trace list: add, edit and delete through the standards database.
#include "standards/dialogs/DlgTraceStdList.h"

#include "data/DataLayer.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/TraceNode.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgTrace.h"
#include "standards/dialogs/ListBoxTrace.h"
#include "standards/dialogs/ScaleListLayout.h"
#include "standards/dialogs/TraceStyleCtls.h"

#include <QPushButton>

namespace {

// Shows the standard traces as a flat list and passes additions, edits and deletions to the
// standards database. The dialog owns the traces in m_traces while the list rows refer to them by
// pointer, so Insert and Remove change both together. The database is written first, and the list
// follows when that succeeds. The preference read here names a trace by its description, so the
// operations update or clear it when that trace changes.
QString EditTraceSetting()
{
    QString desc;
    GetAppPrefs()->ReadStr(RPref::DwgView_EditTrace, desc);
    return desc;
}

}  // namespace

// A last digit from 0 to 8 is raised by one; otherwise a 2 is appended. "Wall" gives "Wall2",
// "Wall2" gives "Wall3", and "Wall9" gives "Wall92", since raising 9 would leave the digits. An
// empty name gives "2".
QString IncNameSuffix(const QString& name)
{
    if (!name.isEmpty() && name.back() >= QLatin1Char('0') && name.back() <= QLatin1Char('8')) {
        QString next = name;
        next.back() = QChar(name.back().unicode() + 1);
        return next;
    }
    return name + QLatin1Char('2');
}

namespace {

void FillList(CListBoxTrace& list, CRTracePtrArray& traces)
{
    CSbvStdsDBMgr::Get().ListStdTraces(traces, true, -1);
    // Rows get plain pointers, so the array must keep each trace alive as long as its row exists.
    for (const auto& trace : traces)
        list.AddTrace(trace.get());
    if (list.count() > 0)
        list.setCurrentRow(0);
}

}  // namespace

CDlgTraceStdList::CDlgTraceStdList(QWidget* parent) : QDialog(parent), m_list(new CListBoxTrace(this))
{
    setWindowTitle(QStringLiteral("Standard Trace List"));
    LayOutScaleList(this, m_list, {[this] { OnAdd(); }, [this] { OnEdit(); }, [this] { OnDelete(); }});
    resize(360, 420);

    m_mayEdit = MayEditStdTraces();
    FillList(*m_list, m_traces);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CDlgTraceStdList::UpdateButtons);
    // The first row was selected before the signal was connected, so the buttons need this call to
    // get their opening state.
    UpdateButtons();
}

CDlgTraceStdList::~CDlgTraceStdList() = default;

QPushButton* CDlgTraceStdList::GetButton(int id) const { return GetScaleListButton(this, id); }

void CDlgTraceStdList::UpdateButtons()
{
    const bool selected = m_list->GetSelTrace() != nullptr;
    GetButton(IdcAdd)->setEnabled(m_mayEdit);
    GetButton(IdcEdit)->setEnabled(selected);
    GetButton(IdcDelete)->setEnabled(selected && m_mayEdit);
}

void CDlgTraceStdList::Insert(std::unique_ptr<CRTrace> trace)
{
    // The pointer is handed over before the move, which would leave it null here. Moving the
    // unique_ptr does not move the trace, so the row's pointer stays good.
    const int row = m_list->AddTrace(trace.get());
    m_traces.push_back(std::move(trace));
    m_list->setCurrentRow(row);
    UpdateButtons();
}

// Frees the trace, so the caller must not use the pointer afterwards. The row goes first, so it
// never refers to a freed trace.
void CDlgTraceStdList::Remove(const CRTrace* trace)
{
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->GetTrace(row) != trace)
            continue;
        // takeItem passes ownership of the item to the caller, hence the delete. The selection
        // then stays at the same position or falls back to the last row: removing row 4 of five
        // selects row 3.
        delete m_list->takeItem(row);
        if (m_list->count() > 0)
            m_list->setCurrentRow(std::min(row, m_list->count() - 1));
        break;
    }
    std::erase_if(m_traces, [trace](const auto& t) { return t.get() == trace; });
    UpdateButtons();
}

void CDlgTraceStdList::OnAdd()
{
    const CRTrace* from = m_list->GetSelTrace();
    CRTrace start;
    // The selected trace serves as the pattern, with its name counted up so that the duplicate
    // check does not meet the same description at once.
    if (from) {
        start.Copy(*from);
        start.Desc = IncNameSuffix(from->Desc);
    }
    CDlgTrace dlg(CDlgTrace::ModeStd, this);
    dlg.SetDupCheck(true);
    dlg.SetTrace(from ? &start : nullptr);
    if (dlg.exec() != QDialog::Accepted)
        return;
    auto trace = std::make_unique<CRTrace>(dlg.GetTrace());
    // A copy stays in the folder of the trace it came from.
    trace->Folder = from ? from->Folder : QString();
    QString message;
    if (!CSbvStdsDBMgr::Get().AddStdTrace(*trace, message)) {
        RMessageBox(message, MB_OK, {}, this);
        return;
    }
    // This must come before Insert, because the move leaves trace empty.
    if (dlg.GetUseForAll())
        GetAppPrefs()->WriteStr(RPref::DwgView_EditTrace, trace->Desc);
    Insert(std::move(trace));
}

// The trace is read again from the database, so the edit starts from the stored state and not from
// the list's copy. written is set only for Stored.
RStdTraceEdit EditStoredStdTrace(const QString& desc, QWidget* parent, std::unique_ptr<CRTrace>& written)
{
    CRTrace stored;
    std::unique_ptr<CRDataRec> row;
    if (!CSbvStdsDBMgr::Get().LoadStdTrace(desc, stored, &row)) {
        RMessageBox(QStringLiteral("The trace has been deleted by another user"), MB_OK, {}, parent);
        return RStdTraceEdit::Deleted;
    }
    CDlgTrace dlg(CDlgTrace::ModeStd, parent);
    dlg.SetTrace(&stored);
    if (dlg.exec() != QDialog::Accepted)
        return RStdTraceEdit::Cancelled;
    CRTraceUpd update(dlg.GetTrace());
    // The key is the description from before the edit, so the stored trace is still found when the
    // user has renamed it.
    update.Key = desc;
    // Another user's change since the dialog opened is not replaced.
    update.Earlier = std::move(row);
    if (!CSbvStdsDBMgr::Get().ApplyTraceAct(update)) {
        RMessageBox(update.Message, MB_OK, {}, parent);
        return RStdTraceEdit::Refused;
    }
    // The setting follows the new description when asked; otherwise, if it named the edited trace,
    // it is cleared. Both must happen before Stored is moved out below.
    if (dlg.GetUseForAll())
        GetAppPrefs()->WriteStr(RPref::DwgView_EditTrace, update.Stored->Desc);
    else if (EditTraceSetting().compare(desc, Qt::CaseInsensitive) == 0)
        GetAppPrefs()->WriteStr(RPref::DwgView_EditTrace, QString());
    written = std::move(update.Stored);
    return RStdTraceEdit::Stored;
}

void CDlgTraceStdList::OnEdit()
{
    const CRTrace* listed = m_list->GetSelTrace();
    if (!listed)
        return;
    std::unique_ptr<CRTrace> written;
    switch (EditStoredStdTrace(listed->Desc, this, written)) {
    case RStdTraceEdit::Deleted: Remove(listed); return;
    case RStdTraceEdit::Refused:
        // The list shows the traces as they now are (another user's new name).
        m_list->clear();
        FillList(*m_list, m_traces);
        UpdateButtons();
        return;
    case RStdTraceEdit::Stored:
        // The old entry is replaced by the trace as stored, since a rename may change its place in
        // the list; listed is gone after this call.
        Remove(listed);
        Insert(std::move(written));
        return;
    case RStdTraceEdit::Cancelled: return;
    }
}

void CDlgTraceStdList::OnDelete()
{
    const CRTrace* trace = m_list->GetSelTrace();
    if (!trace)
        return;
    const QString desc = trace->Desc;
    const QString question =
        QString::asprintf("Are you sure you want to delete standard trace \"%s\"?", qUtf8Printable(desc));
    if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION, {}, this) != IDYES)
        return;
    QString message;
    // The row and the setting are touched only after the database has deleted the trace, so a
    // refusal leaves both as they were.
    if (!CSbvStdsDBMgr::Get().DeleteStdTrace(desc, message)) {
        RMessageBox(message, MB_OK, {}, this);
        return;
    }
    if (EditTraceSetting() == desc)
        GetAppPrefs()->WriteStr(RPref::DwgView_EditTrace, QString());
    Remove(trace);
}
