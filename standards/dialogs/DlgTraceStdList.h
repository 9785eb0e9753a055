// "Standard Trace List": maintenance of the standard traces as one flat list. Modal.
#pragma once

#include "model/records/Trace.h"

#include <QDialog>

class CListBoxTrace;
class QPushButton;

class CDlgTraceStdList : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 144, IdcList = 1037, IdcAdd = 1030, IdcDelete = 1031, IdcEdit = 1033 };

    explicit CDlgTraceStdList(QWidget* parent = nullptr);
    ~CDlgTraceStdList() override;

    CListBoxTrace* GetList() const { return m_list; }
    QPushButton* GetButton(int id) const;

private:
    void UpdateButtons();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    // The trace joins the array and the list, selected.
    void Insert(std::unique_ptr<CRTrace> trace);
    // The trace leaves the list and the array; the row at its place, or the last, is selected.
    void Remove(const CRTrace* trace);

    CRTracePtrArray m_traces;
    CListBoxTrace* m_list;
    bool m_mayEdit = false;
};

// What became of editing a stored standard trace.
enum class RStdTraceEdit { Stored, Cancelled, Deleted, Refused };
// The stored standard trace of the description in the trace editor, written back against the
// row as read (another user's change since is not replaced, the reason told); the trace as
// written on success. The trace for new measurements follows a new description or a change of
// "use for all".
RStdTraceEdit EditStoredStdTrace(const QString& desc, QWidget* parent, std::unique_ptr<CRTrace>& written);

// A name made distinct from the one it came from: a last digit 0 to 8 goes up by one, anything
// else gets a "2" appended.
QString IncNameSuffix(const QString& name);
