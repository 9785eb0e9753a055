// "Project Already Exists": what to do with FTP information for a project that is here
// already: update its FTP settings, open it, refresh its drawing list.
#pragma once

#include <QDialog>

class QCheckBox;

class CDlgFtpUpd : public QDialog {
public:
    // With alreadyOpen the project is the open one: "Open the project" is off and disabled.
    CDlgFtpUpd(const QString& project, bool alreadyOpen, QWidget* parent = nullptr);

    bool UpdateInfo() const;
    bool OpenProject() const;
    bool RefreshList() const;

private:
    QCheckBox* m_pUpdate = nullptr;
    QCheckBox* m_pOpen = nullptr;
    QCheckBox* m_pRefresh = nullptr;
};
