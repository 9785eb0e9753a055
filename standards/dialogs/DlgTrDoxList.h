// "Select a Standard Trace": the standard traces as one flat list to pick a trace from.
#pragma once

#include "model/records/Trace.h"
#include "platform/wintypes.h"

#include <QDialog>

class CListBoxTrace;
class QCheckBox;

class CDlgTrDoxList : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 165, IdcList = 1037, IdcShowAtStart = 1155 };

    explicit CDlgTrDoxList(QWidget* parent = nullptr);
    ~CDlgTrDoxList() override;

    // Before the dialog shows: the trace to select (exact description), the first data type
    // the listed traces must have (-1 for all), and whether it opens at the mouse.
    void SetPreselect(const QString& desc) { m_preselect = desc; }
    void SetDataType(int dataType) { m_dataType = dataType; }
    void SetPlaceAtCursor(bool place);
    // The trace chosen at OK; null before.
    const CRTrace* GetChosen() const { return m_chosen; }
    CListBoxTrace* GetList() const { return m_list; }

    int exec() override;

public slots:
    void accept() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Load();
    // The trace becomes the choice and the trace picked last.
    void Choose(const CRTrace* trace);

    CRTracePtrArray m_traces;
    const CRTrace* m_chosen = nullptr;
    QString m_preselect;
    int m_dataType = -1;
    bool m_placeAtCursor = false;
    bool m_shown = false;
    POINT m_cursor{0, 0};
    CListBoxTrace* m_list;
    QCheckBox* m_showAtStart;
};
