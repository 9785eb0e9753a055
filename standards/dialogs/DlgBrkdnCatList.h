// "Work Breakdown Categories": every category with its four flags as check buttons that store
// at once; categories are added, edited and deleted here, and their defaults opened.
#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CDlgBrkdnCatList : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 507, IdcList = 1475, IdcNew = 1433, IdcEdit = 1033, IdcDelete = 1031, IdcDefaults = 1032 };
    // The list's columns; the flag columns in the order of the check buttons.
    enum : int { ColDesc = 0, ColLock = 1, ColNewProj = 2, ColProjUsed = 3, ColProjLock = 4 };

    explicit CDlgBrkdnCatList(QWidget* parent = nullptr);
    ~CDlgBrkdnCatList() override;

    QTreeWidget* GetList() const { return m_list; }
    QPushButton* GetButton(int id) const;
    // Before the dialog runs: the project the defaults dialog offers (none: global only).
    void SetProject(const QString& projId, const QString& projDesc);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill();
    // The category ID of the focused row; empty for none.
    QString FocusedId() const;
    void OnFlagClicked(QTreeWidgetItem* item, int column);
    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnDefaults();

    QTreeWidget* m_list;
    QString m_projId;
    QString m_projDesc;
    bool m_protected = false;
    bool m_loaded = false;
};
