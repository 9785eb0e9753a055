// "Drawing Comparison List": the comparisons of the open page, to add, show, hide, delete and
// edit; the whole comparison command of the drawing window.
#pragma once

#include "model/projects/SbvDwgTag.h"
#include "stores/SbvProjDBMgr.h"

#include <QDialog>

#include <memory>
#include <vector>

class CRWndDwg;
class CSorbelDwg;
class QListWidget;
class QPushButton;

class CDlgDwgCmpList : public QDialog {
    Q_OBJECT

public:
    enum : int { ResultAdd = 1030, ResultShow = 1171, ResultHide = 1172 };

    CDlgDwgCmpList(CRWndDwg& wnd, QWidget* parent = nullptr);
    ~CDlgDwgCmpList() override;

    // The command: a page without comparisons goes straight to a new one; a new one goes on to
    // its alignment.
    void Run();

    QListWidget* List() const { return m_list; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* ShowButton() const { return m_show; }
    QPushButton* PropsButton() const { return m_props; }
    QPushButton* DeleteButton() const { return m_delete; }
    const CSbvDwgCmp* Selected() const { return m_selected; }

private:
    void ReadRecords();
    void Fill();
    void UpdateButtons();
    void OnSelection();
    void OnShow();
    void OnDelete();
    void OnProps();
    void EndWith(int result);
    void AddNew();
    bool IsShown(const CSbvDwgCmp& record) const;

    CRWndDwg& m_wnd;
    CSorbelDwg& m_dwg;
    QString m_shownId;
    CSbvDwgCmpPtrArray m_cmps;
    CSbvDwgCmp* m_selected = nullptr;
    QListWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_show;
    QPushButton* m_props;
    QPushButton* m_delete;
};
