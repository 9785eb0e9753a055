// "Delete Drawing": confirms deleting a drawing from its project, optionally with its file.
#pragma once

#include <QDialog>

class QCheckBox;

class CDlgDocDlt : public QDialog {
public:
    explicit CDlgDocDlt(const QString& desc, QWidget* parent = nullptr);
    ~CDlgDocDlt() override;

    bool GetDeleteFile() const;
    void SetDeleteFile(bool deleteFile);

private:
    QCheckBox* m_pFile;
};
