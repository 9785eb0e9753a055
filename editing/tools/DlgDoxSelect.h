// The dialog that lets the user pick one of several doxels under the cursor.
#pragma once

#include <QDialog>

#include <vector>

class CListBoxDox;
class CSbvDox;

class CDlgDoxSelect : public QDialog {
public:
    explicit CDlgDoxSelect(QWidget* parent = nullptr);

    // The candidates (not owned); with annotations only, measurements get no row.
    void SetCandidates(const std::vector<CSbvDox*>& doxels, bool annotationsOnly);
    // Where it opens, screen pixels (kept on the screen).
    void SetPos(int x, int y);
    // The chosen doxel after OK, none before.
    CSbvDox* GetChosen() const { return m_chosen; }
    CListBoxDox* GetList() const { return m_list; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CListBoxDox* m_list;
    bool m_annotationsOnly = false;
    int m_x = 0;
    int m_y = 0;
    CSbvDox* m_chosen = nullptr;
    std::vector<CSbvDox*> m_doxels;
    bool m_placed = false;
};
