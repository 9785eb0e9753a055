// Maintenance of the standard scales of the standards database. Modal.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class RStdScaleStore;

class CDlgScaleStdList : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 143, IdcList = 1037, IdcAdd = 1030, IdcDelete = 1031, IdcEdit = 1033 };

    // The store is not owned.
    CDlgScaleStdList(RStdScaleStore* store, QWidget* parent = nullptr);
    ~CDlgScaleStdList() override;

    QListWidget* GetList() const { return m_list; }
    QPushButton* GetButton(int id) const;

private:
    void UpdateButtons();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void AppendSelected(const QString& desc);

    RStdScaleStore* m_store;
    QListWidget* m_list = nullptr;
    bool m_mayEdit = false;
};
