// "Select Drawings to Download": one row per offered drawing, checked to be queued.
#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class CSbvDnldDoc;
class QListWidget;

class CDlgDnldSel : public QDialog {
public:
    // Edits the documents in place: on OK only the checked ones stay.
    CDlgDnldSel(std::vector<std::unique_ptr<CSbvDnldDoc>>& docs, QWidget* parent = nullptr);
    void accept() override;
    void SetAll(bool checked);
    QListWidget* List() const { return m_list; }

private:
    std::vector<std::unique_ptr<CSbvDnldDoc>>& m_docs;
    QListWidget* m_list;
};
