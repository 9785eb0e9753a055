// Edit actions that make new measurements from point groups of the working measurement: a
// split (the groups move to a new stored measurement) and a cut-out (a reversed copy of one
// group, stored). Cancel undoes both: the measurement they stored is deleted again.
#pragma once

#include "editing/actions/ActKeys.h"
#include "editing/editor/SbvDoxAct.h"
#include "model/doxels/TkoItem.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class CRTrace;
class CSbvDoxTko;
class CSbvMPTko;

class CSbvDoxActTkoGrpSplt : public CSbvDoxAct {
public:
    // toEnd: the group of the point and every group after it; else that group alone.
    CSbvDoxActTkoGrpSplt(CSbvDoxEd* editor, int number, bool toEnd, const CRTrace* trace);
    ~CSbvDoxActTkoGrpSplt() override;
    void Do() override;
    void Undo() override;

    const QString& GetNewID() const { return m_newId; }
    // The last store's message; empty when it worked.
    const QString& GetError() const { return m_error; }

private:
    int m_first = -1;
    int m_last = -1;
    int m_number;
    int m_toEnd;
    QString m_newId;
    QString m_error;
    RDoxRef m_newDox;  // the measurement Do stored; empty when none
    std::unique_ptr<CRTrace> m_trace;
    // Taken out of the working measurement, with their indexes, highest index first.
    std::vector<std::pair<int, CRTkoItem>> m_moved;
};

class CSbvDoxActTkoCutout : public CSbvDoxAct {
public:
    CSbvDoxActTkoCutout(CSbvDoxEd* editor, int number, const CRTrace* trace);
    ~CSbvDoxActTkoCutout() override;
    void Do() override;
    void Undo() override;

    const QString& GetNewID() const { return m_newId; }
    const QString& GetError() const { return m_error; }

private:
    int m_number;
    QString m_newId;
    QString m_error;
    RDoxRef m_newDox;  // the measurement Do stored; empty when none
    std::unique_ptr<CRTrace> m_trace;
};

// The state of a multi-page measurement when the user continues it on another drawing. Do
// changes nothing; Undo takes the new page back and returns to the measurement's drawing.
class CSbvDoxActTkoMPM : public CSbvDoxAct {
public:
    CSbvDoxActTkoMPM(CSbvDoxEd* editor, const CSbvDoxTko& tko);
    ~CSbvDoxActTkoMPM() override;
    void Do() override {}
    void Undo() override;

    // The new measurement becomes the next page of the group: the pages from the snapshot
    // and what all pages share from the stored measurement. False when that cannot be read.
    bool PrepareNext(CSbvDoxTko& tko);

    const QString& GetDoxID() const { return m_doxId; }
    const QString& GetRootID() const { return m_rootId; }
    const QString& GetDwgID() const { return m_dwgId; }
    const CSbvMPTko& GetMembers() const { return *m_members; }

private:
    QString m_doxId;
    QString m_rootId;
    QString m_dwgId;
    std::unique_ptr<CSbvMPTko> m_members;
};
