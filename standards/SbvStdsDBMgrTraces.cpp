// Standard-trace rows (StdTraces), keyed by description, through the trace column binding.
#include "standards/SbvStdsDBMgr.h"

#include "data/DataLayer.h"
#include "foundation/ErrorSet.h"
#include "foundation/Var.h"
#include "model/records/Trace.h"
#include "model/records/TraceCols.h"
#include "model/records/TraceNode.h"

bool CSbvStdsDBMgr::SeekStdTrace(const QString& desc, BOOL lock) { return SeekKey(StdTraces, desc, lock); }

bool CSbvStdsDBMgr::LoadStdTrace(const QString& desc, CRTrace& trace, std::unique_ptr<CRDataRec>* row)
{
    if (!SeekStdTrace(desc, FALSE))
        return false;
    m_traceCols->Read(trace);
    if (row)
        *row = m_tables[StdTraces]->GetCurRec();
    return true;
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

bool CSbvStdsDBMgr::ApplyTraceAct(CRTraceUpd& update)
{
    if (!Writable(StdTraces, &update.Message))
        return false;
    if (!SeekStdTrace(update.Key, TRUE)) {
        if (m_database)
            m_tables[StdTraces]->Unlock();
        update.Message = QStringLiteral("Trace not found");
        return false;
    }
    const std::unique_ptr<CRDataRec> earlier = m_tables[StdTraces]->GetCurRec();
    m_traceCols->Read(*update.Stored);
    if (!update.Apply()) {
        m_tables[StdTraces]->Unlock();
        return false;
    }
    return UpdateStdTrace(*update.Stored, earlier.get(), update.Message);
}
