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

// A name made distinct from the one it came from: a last digit 0 to 8 goes up by one, anything
// else gets a "2" appended.
QString IncNameSuffix(const QString& name);
