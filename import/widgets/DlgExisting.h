// "Select Project Drawings to Rename": the project's drawings whose files exist, to be chosen.
#pragma once

#include "model/projects/SbvDwgTag.h"

#include <QDialog>

class QListWidget;
class QPushButton;

class CVrnoDlgExisting : public QDialog {
    Q_OBJECT

public:
    CVrnoDlgExisting(const QString& projId, QWidget* parent = nullptr);
    // The chosen drawings in list order (owned by the dialog).
    std::vector<const CSbvDwgTag*> Checked() const;
    QListWidget* List() const { return m_list; }

private:
    CSbvDwgTagArray m_dwgs;
    std::vector<const CSbvDwgTag*> m_shown;
    QListWidget* m_list;
    QPushButton* m_toggle;
};
