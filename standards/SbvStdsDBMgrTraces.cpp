// Standard-trace rows (StdTraces), keyed by description, through the trace column binding.
#include "standards/SbvStdsDBMgr.h"

#include "data/DataLayer.h"
#include "data/fields/FieldBind.h"
#include "foundation/ErrorSet.h"
#include "foundation/Progress.h"
#include "foundation/Var.h"
#include "model/records/Trace.h"
#include "model/records/TraceCols.h"
#include "model/records/TraceNode.h"

#include <cmath>

namespace {

// Whether a standard trace equals the row an editor read in everything but its description.
bool HasRenamedTrace(CRDataSrc& table, const CRTraceCols& cols, const CRDataRec& earlier)
{
    // A missing field or value reads as empty text, so two missing values count as equal.
    // Comparing as text also spares a comparison for each column type.
    auto text = [](const CRDataRec& rec, const CRDataFld* field) {
        CRVar v;
        if (!field || !rec.GetFieldValue(*field, v))
            return QString();
        v.ChangeType(CRVar::Text);
        return v.GetStr();
    };
    // Moves the table's position, so a caller cannot count on the current row afterwards.
    for (int r = table.First(FALSE, 0); r == DataOk; r = table.Next(FALSE, 0)) {
        const std::unique_ptr<CRDataRec> row = table.GetCurRec();
        bool same = row != nullptr;
        // Starts after Desc, since the description is what a rename changes. One differing column
        // ends the comparison of the row.
        for (int c = CRTraceCols::Desc + 1; same && c < CRTraceCols::ColumnCount; ++c) {
            const CRDataFld* field = cols.GetField(CRTraceCols::Column(c));
            same = text(*row, field) == text(earlier, field);
        }
        if (same)
            return true;
    }
    return false;
}

}  // namespace

bool CSbvStdsDBMgr::SeekStdTrace(const QString& desc, BOOL lock) { return SeekKey(StdTraces, desc, lock); }

std::unique_ptr<CRDataRec> CSbvStdsDBMgr::FindStdTrace(const QString& desc, BOOL lock)
{
    // After a hit with lock set, the row stays locked for the caller; a miss unlocks the table.
    return FoundRec(StdTraces, SeekStdTrace(desc, lock));
}

bool CSbvStdsDBMgr::LoadStdTrace(const QString& desc, CRTrace& trace, std::unique_ptr<CRDataRec>* row)
{
    if (!SeekStdTrace(desc, FALSE))
        return false;
    m_traceCols->Read(trace);
    if (row)
        *row = m_tables[StdTraces]->GetCurRec();
    return true;
}

// Fills traces with the standard traces that pass both filters. A negative dataType switches the
// type filter off; withExts false leaves out traces that carry an extension. The result is the one
// that ended the walk, so it is not DataOk even after a complete listing.
int CSbvStdsDBMgr::ListStdTraces(CRTracePtrArray& traces, bool withExts, int dataType)
{
    DeleteTraces(traces);
    if (!Open())
        return DataNoServer;
    CRDataSrc* t = m_tables[StdTraces];
    int r = t->First(FALSE, 0);
    for (; r == DataOk; r = t->Next(FALSE, 0)) {
        auto trace = std::make_unique<CRTrace>();
        m_traceCols->Read(*trace);
        if (!withExts && !trace->ExtID.isEmpty())
            continue;
        // Only the first slot counts: with dataType 2, a trace that has 2 just in its second slot
        // is left out.
        if (dataType >= 0 && trace->DataTypes[0] != dataType)
            continue;
        traces.push_back(std::move(trace));
    }
    return r;
}

bool CSbvStdsDBMgr::AddStdTrace(const CRTrace& trace, QString& message)
{
    if (!Writable(StdTraces, &message) || !Open())
        return false;
    std::unique_ptr<CRDataRec> rec = NewClearRec(StdTraces);
    CRErrorSet errors;
    m_traceCols->Write(trace, *rec, errors);
    if (m_tables[StdTraces]->Add(*rec) == DataOk)
        return true;
    message = StdsFmt("Standard trace \"%s\" already defined", trace.Desc);
    return false;
}

bool CSbvStdsDBMgr::UpdateStdTrace(const CRTrace& trace, const CRDataRec* earlier, QString& message)
{
    const RUpdateTexts texts = {StdsFmt("A trace with description \"%s\" already exists", trace.Desc),
                                QStringLiteral("Trace has been deleted by another user"),
                                QStringLiteral("Trace has been changed by another user")};
    // A renamed trace is found by the description it was read with.
    QString key = trace.Desc;
    // Example: a trace read as "Wall" and renamed to "Wall A" is sought as "Wall", then written as
    // "Wall A". With no earlier row the trace's own description is the key.
    if (CRVar v; earlier && earlier->GetFieldValue(*m_traceCols->GetField(CRTraceCols::Desc), v)) {
        v.ChangeType(CRVar::Text);
        key = v.GetStr();
    }
    return UpdateRow(
        StdTraces, [&] { return SeekStdTrace(key, TRUE); },
        [&](CRDataRec& rec) {
            CRErrorSet errors;
            m_traceCols->Write(trace, rec, errors);
        },
        earlier, texts, message);
}

bool CSbvStdsDBMgr::DeleteStdTrace(const QString& desc, QString& message)
{
    return DeleteRow(StdTraces, desc, QStringLiteral("Standard trace \"%s\" already deleted"),
                     QStringLiteral("Unable to delete standard trace \"%s\" (%d)"), message);
}

// Applies one editing action to a stored trace: seek and lock the row, read it into update.Stored,
// let Apply work on it, then store it through UpdateStdTrace. On failure the reason is left in
// update.Message where this method or the update has one.
bool CSbvStdsDBMgr::ApplyTraceAct(CRTraceUpd& update)
{
    if (!Writable(StdTraces, &update.Message))
        return false;
    if (!SeekStdTrace(update.Key, TRUE)) {
        // The seek also fails when the database could not be opened, and then there is no table to
        // unlock.
        if (m_database)
            m_tables[StdTraces]->Unlock();
        // The text also serves as a marker: the test below compares it with the same literal, so
        // the two must stay alike. Busy and no-server texts do not match and are kept.
        update.Message = SeekFailText(QStringLiteral("Trace not found"), QStringLiteral("Server not responding"));
        // The row an editor read is no longer under its name: another user renamed it (a row
        // like it in all else is there) or deleted it.
        if (update.Earlier && m_database && update.Message == QLatin1String("Trace not found"))
            update.Message = HasRenamedTrace(*m_tables[StdTraces], *m_traceCols, *update.Earlier)
                                 ? QStringLiteral("Trace has been changed by another user")
                                 : QStringLiteral("Trace has been deleted by another user");
        return false;
    }
    // An update of one value applies to the row as it now is; a whole record is compared with
    // the row its editor read.
    const std::unique_ptr<CRDataRec> current = m_tables[StdTraces]->GetCurRec();
    // With no Earlier the pointer refers to current, which must therefore live until
    // UpdateStdTrace has returned.
    const CRDataRec* earlier = update.Earlier ? update.Earlier.get() : current.get();
    m_traceCols->Read(*update.Stored);
    if (!update.Apply()) {
        // UpdateRow, which would otherwise release the lock, is not reached when Apply declines.
        m_tables[StdTraces]->Unlock();
        return false;
    }
    // The row is sought again by the description in earlier, so an action that renames the trace
    // still finds it.
    return UpdateStdTrace(*update.Stored, earlier, update.Message);
}

bool CSbvStdsDBMgr::FindTraceUsingExt(const QString& extId, RProgress* progress, QString& message)
{
    if (!Open())
        return false;
    CRDataSrc* t = m_tables[StdTraces];
    const CRDataFld* ext = m_traceCols->GetField(CRTraceCols::ExtID);
    // Starts at -1 so that a first value of 0 percent is shown too.
    int shown = -1;
    int r = t->First(FALSE, 0);
    while (r == DataOk) {
        if (ReadFieldText(ext) == extId) {
            message = StdsFmt("Extension used by trace \"%s\"", ReadFieldText(m_traceCols->GetField(CRTraceCols::Desc)));
            return true;
        }
        // Taken before Next moves on, so that the walk can be resumed from the row just checked.
        const std::unique_ptr<CRDataKey> last = t->NewKeyFromCur(0);
        r = t->Next(FALSE, 0);
        const int percent = int(std::lround(t->GetPercent(0)));
        // Messages are pumped only when the whole percent changes: 12.6 and 13.4 both round to 13,
        // so the second goes on without a pump.
        if (!progress || percent == shown)
            continue;
        shown = percent;
        progress->SetPercent(percent);
        progress->PumpMessages();
        // What ran while the window pumped may have moved the table: go on after the row read last.
        if (r == DataOk)
            r = t->FindGreater(*last, FALSE);
    }
    return false;
}

void CSbvStdsDBMgr::AddInitialStdTraces()
{
    // Both tables must be empty. A database that has point symbols but no traces is taken as one
    // in use, so deleted traces do not come back.
    if (!Open() || m_tables[StdTraces]->First(FALSE, 0) == DataOk || m_tables[PtSymbols]->First(FALSE, 0) == DataOk)
        return;
    for (const char* name : {"Area", "Count", "Length", "Perimeter"}) {
        CRTrace trace;
        trace.SetQuickDefaults(QString::fromLatin1(name));
        // A database whose traces are protected keeps what it holds.
        QString message;
        AddStdTrace(trace, message);
    }
}
