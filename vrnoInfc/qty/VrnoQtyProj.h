// Project-level operations of the automation library: unused-measurement scans, multi-drop
// lists, estimate assignment counts, the project list and project transfer.
#pragma once

#include "model/doxels/SbvDoxUpd.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CSbvDox;
class CSbvProjDBMgr;
class CVrnoQty;

// A filter of a project scan: the type of doxel to read (empty: every type) and what to do
// with each one read.
class CSbvFilterDox {
public:
    virtual ~CSbvFilterDox();
    virtual QString TypeName() const;
    // Non-zero when the filter kept the doxel; the scan deletes it otherwise.
    virtual int Accept(std::unique_ptr<CSbvDox>& dox);
};

// The takeoff measurements an estimating program has not used yet: first members only,
// complete ones unless incomplete ones are asked for, of the accepted traces, not excluded.
class CSbvFilterDoxUnused : public CSbvFilterDox {
public:
    QString TypeName() const override;
    int Accept(std::unique_ptr<CSbvDox>& dox) override;
    void ExcludeGuid(const QString& guid) { m_excluded.insert(guid); }
    void AcceptTrace(const QString& desc)
    {
        m_traces.insert(desc);
        m_everyTrace = 0;
    }

    int m_everyTrace = 1;
    int m_includeIncomplete = 0;
    QStringList m_result;

private:
    QSet<QString> m_traces;
    QSet<QString> m_excluded;
};

// Sets a measurement's estimate assignment count.
class CSbvDoxUpdAsnCnt : public CSbvDoxUpd {
public:
    CSbvDoxUpdAsnCnt(const QString& id, int count) : CSbvDoxUpd(id), m_count(count) {}
    bool Apply() override;

private:
    int m_count;
};

// Walks the doxels of the project through the filter.
void ScanDox(CSbvProjDBMgr& db, const QString& projId, CSbvFilterDox& filter);
int AnyTkoAssigned(CSbvProjDBMgr& db, const QString& projId);
// Every non-zero count of the project's measurements set to 0; 0 when a rewrite failed.
int ClearTkoAsnCnts(CSbvProjDBMgr& db, const QString& projId);
// Each project's GUID and description, as a ';' list.
QString ListProjGuidDescs(CSbvProjDBMgr& db);

// One item of a ';' list from the cursor, which is left behind the item's ';'.
QString NextToken(QStringView list, qsizetype& pos);

int IsAssignmentExisting(CSbvProjDBMgr& db, const QString& projGuid);
void TkoEstAsnCntClear(CSbvProjDBMgr& db, const QString& projGuid);
// Stores the count (added to the stored one unless absolute) and, once stored, tells the main
// program "<ID>,<count>" through notify. -1 for an unknown measurement, 0 with the reason when
// the count could not be stored.
int TkoEstAsnCntSet(CSbvProjDBMgr& db, const QString& guid, int count, bool absolute,
                    const std::function<void(const QString& text)>& notify, QString* error);
// The first-member takeoff measurements of the project not excluded, of the traces listed (all
// when none), complete or not, into the record's unused list; its length.
int UnusedTkoScan(CSbvProjDBMgr& db, CVrnoQty& qty, const QString& projGuid, const QString& exclGuids,
                  const QString& traceDescs);
// Entry index (from 1) of the last scan; nothing outside the list.
void UnusedTkoLoad(CSbvProjDBMgr& db, CVrnoQty& qty, int index);
int MultiDropScan(CVrnoQty& qty, const QString& idList);
// Entry index (from 0); 0 outside the list.
int MultiDropLoad(CSbvProjDBMgr& db, CVrnoQty& qty, int index);

// 1 when written; else 0 with the message.
int ProjExport(CSbvProjDBMgr& db, const QString& projGuid, const QString& path, QString& message);
// The importer's result: its result text on success, its error text on failure.
int ProjImport(const QString& path, QString& message);
// The text scrambler with the caller's key: plain text to upper-case hexadecimal, or back.
QString RC4Encode(const QString& text, const QString& key, bool hexOut);
