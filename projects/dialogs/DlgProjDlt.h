// "Delete Project": confirms deleting a project, optionally with all its files and folders.
#pragma once

#include <QDialog>

class QCheckBox;

class CDlgProjDlt : public QDialog {
public:
    explicit CDlgProjDlt(const QString& desc, QWidget* parent = nullptr);
    ~CDlgProjDlt() override;

    bool GetDeleteFiles() const;
    void SetDeleteFiles(bool deleteFiles);

private:
    QCheckBox* m_pFiles;
};
