// "Enter Pattern Description": a pattern's description, stored with its row on OK.
#pragma once

#include <QDialog>

#include <functional>

class CPSrchPatDef;
class QLineEdit;

class CDlgPSrchRename : public QDialog {
public:
    // save rewrites the pattern's row once the description changed.
    CDlgPSrchRename(CPSrchPatDef& pattern, std::function<void(CPSrchPatDef&)> save, QWidget* parent);

    QLineEdit& GetEdit() const { return *m_edit; }
    void accept() override;

private:
    CPSrchPatDef& m_pattern;
    std::function<void(CPSrchPatDef&)> m_save;
    QLineEdit* m_edit = nullptr;
};
