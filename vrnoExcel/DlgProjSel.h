// The add-in's project choice: a resizable modal list of the projects that are not hidden,
// with " (none)" first; remembers its placement under "ExcelDlgPos". The list grows with the
// dialog and the buttons keep to its lower right corner.
#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class CRDlgAnchor;
class CSbvProj;
class QListWidget;

class CDlgProjSel : public QDialog {
public:
    // projId preselects the project of that ID.
    explicit CDlgProjSel(const QString& projId);
    ~CDlgProjSel() override;

    QString m_desc;
    QString m_projId;
    QString m_guid;

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnSelChange();
    void KeepPlacement();

    QListWidget* m_list;
    std::vector<std::unique_ptr<CSbvProj>> m_projs;
    bool m_placementKept = false;
    std::unique_ptr<CRDlgAnchor> m_anchors;
};
