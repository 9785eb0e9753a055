// The detail scales of the page a drawing window shows: add, edit, delete and drag them.
// Modeless; hidden while one of them is edited.
#pragma once

#include <QDialog>

class CRScaleDet;
class CRXListDrag;
class QPushButton;
class RScaleDwgWnd;
class RStdScaleStore;

class CDlgScaleDetList : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 146, IdcList = 1037, IdcAdd = 1030, IdcDelete = 1031, IdcEdit = 1033 };

    // Neither is owned; the window must outlive the list.
    CDlgScaleDetList(RScaleDwgWnd* wnd, RStdScaleStore* store, QWidget* parent = nullptr);
    ~CDlgScaleDetList() override;

    // Fills the list and shows it; the list deletes itself when closed.
    void Create();
    CRXListDrag* GetList() const { return m_list; }
    QPushButton* GetButton(int id) const;
    // The detail scale of a row, or null.
    const CRScaleDet* GetDetail(int row) const;

    // From the detail scale editor: a detail scale was saved, or editing ended without one.
    void OnDetSaved();
    void OnDetCancelled();

private:
    void Fill();
    void UpdateButtons();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OpenEditor(const CRScaleDet* det);
    void done(int result) override;

    RScaleDwgWnd* m_wnd;
    RStdScaleStore* m_store;
    CRXListDrag* m_list = nullptr;
};
