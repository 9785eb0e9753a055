// The steps the standards operations share: keyed finds, the Update and Delete families with
// their messages, and the messages of failed adds.
#include "standards/SbvStdsDBMgr.h"

#include "data/DataLayer.h"
#include "standards/SbvStdSec.h"
#include "stores/SbvProjMsg.h"

// Carries a standards table row through its common path: the kind's lock is tested first, then the
// database is opened, and then the row is sought by key, written and unlocked. SeekKey leaves its
// result in m_seekResult, which SeekFailText turns into words, so the text must be taken before
// another seek replaces it. UpdateRow and DeleteRow run the whole sequence; their callers supply
// the key or seek step, the fill step and the message texts.
bool CSbvStdsDBMgr::Writable(Table table, QString* message)
{
    // The kind each table holds; name mappings, substitutions and the counters have no lock.
    static const int kinds[TableCount] = {-1,
                                          CSbvStdSec::BidCodes,
                                          CSbvStdSec::Extensions,
                                          -1,
                                          -1,
                                          CSbvStdSec::Layers,
                                          CSbvStdSec::Scales,
                                          CSbvStdSec::Traces,
                                          CSbvStdSec::PtSymbols,
                                          CSbvStdSec::Categories,
                                          CSbvStdSec::Categories};
    const int kind = kinds[table];
    // A kind of -1 gives no lock object, and so does a null Current(); both make the table
    // writable.
    const CSbvStdSec* lock = kind >= 0 ? CSbvStdSec::Current() : nullptr;
    if (!lock || !lock->IsProtected(CSbvStdSec::Kind(kind)))
        return true;
    if (message)
        *message = CSbvStdSec::ProtectedText(CSbvStdSec::Kind(kind));
    return false;
}

bool CSbvStdsDBMgr::SeekKey(Table table, const QString& key, BOOL lock)
{
    // The table pointer is used only after Open() succeeds; otherwise the seek itself counts as
    // DataNoServer.
    m_seekResult = Open() ? m_tables[table]->FindByKeyText(0, key, lock) : DataNoServer;
    return m_seekResult == DataOk;
}

QString CSbvStdsDBMgr::SeekFailText(const QString& missing, const QString& noServer) const
{
    switch (m_seekResult) {
    case DataChanged: return BusyText(missing);
    case DataNoServer: return noServer;
    default: return missing;
    }
}

std::unique_ptr<CRDataRec> CSbvStdsDBMgr::NewClearRec(Table table)
{
    std::unique_ptr<CRDataRec> rec = m_tables[table]->NewRec();
    m_tables[table]->NewRecClear(*rec);
    return rec;
}

// The caller's seek runs before this call, as its argument. After a hit, a lock it took stays with
// the caller; after a miss it is released here.
std::unique_ptr<CRDataRec> CSbvStdsDBMgr::FoundRec(Table table, bool found)
{
    if (!m_database)
        return nullptr;
    if (!found) {
        m_tables[table]->Unlock();
        return nullptr;
    }
    return m_tables[table]->GetCurRec();
}

bool CSbvStdsDBMgr::UpdateRow(Table table, const std::function<bool()>& seek,
                              const std::function<void(CRDataRec&)>& fill, const CRDataRec* earlier,
                              const RUpdateTexts& texts, QString& message)
{
    if (!Writable(table, &message) || !Open())
        return false;
    CRDataSrc* t = m_tables[table];
    // Preset so that a seek step that fails without going through SeekKey reads as a missing row,
    // not as the result of some older seek.
    m_seekResult = DataNotFound;
    if (!seek()) {
        t->Unlock();
        message = SeekFailText(texts.deleted, texts.noServer);
        return false;
    }
    // The stored row is the base, so that columns the record does not carry keep their values.
    std::unique_ptr<CRDataRec> rec = t->GetCurRec();
    fill(*rec);
    const int r = t->Update(*rec, earlier);
    t->Unlock();
    // DataChanged here means the row differs from earlier; the same code from the seek above is
    // worded as a busy row instead.
    switch (r) {
    case DataOk: return true;
    case DataDuplicate: message = texts.duplicate; break;
    case DataNotFound: message = texts.deleted; break;
    case DataChanged: message = texts.changed; break;
    case DataNoServer: message = texts.noServer; break;
    default: break;
    }
    return false;
}

bool CSbvStdsDBMgr::DeleteRow(Table table, const QString& key, const QString& missing, const QString& failed,
                              QString& message)
{
    if (!Writable(table, &message) || !Open())
        return false;
    CRDataSrc* t = m_tables[table];
    if (!SeekKey(table, key, TRUE)) {
        t->Unlock();
        message = SeekFailText(StdsFmt(missing.toUtf8().constData(), key), QStringLiteral("Server not responding"));
        return false;
    }
    const int r = t->DeleteCur();
    t->Unlock();
    if (r != DataOk) {
        // The failure pattern must take the key as text first and the result as %d second, in that
        // order.
        message = StdsFmt(failed.toUtf8().constData(), key, r);
        return false;
    }
    return true;
}

QString CSbvStdsDBMgr::AddFailText(int result, const QString& duplicate, const QString& failed)
{
    if (result == DataDuplicate)
        return duplicate;
    if (result == DataNoServer)
        return QStringLiteral("Server not responding");
    // arg() works on the suffix alone, so a percent sign in failed is left as it is: "Unable to
    // add substitution" with result 7 gives "Unable to add substitution (7)".
    return failed + QStringLiteral(" (%1)").arg(result);
}
