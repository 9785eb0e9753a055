// "Enter New Folder Name": a sub-folder of a given folder, created on OK.
#pragma once

#include <QDialog>

class QLineEdit;

class CDlgRNewFolder : public QDialog {
public:
    enum : int { Idd = 479, IdcName = 1080 };

    explicit CDlgRNewFolder(const QString& parentFolder, QWidget* parent = nullptr);
    ~CDlgRNewFolder() override;

    QLineEdit* GetNameEdit() const { return m_name; }
    // The new folder's full path once the dialog ended with OK.
    const QString& GetPath() const { return m_path; }
    // A bad name, a name taken or a folder that cannot be made is told and the dialog stays.
    void accept() override;

private:
    QString m_parentFolder;
    QString m_path;
    QLineEdit* m_name = nullptr;
};
