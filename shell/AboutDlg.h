// The About box: product, version, the notices of the libraries the program is built on, and
// the data folder.
#pragma once

#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // "Corvada Version 5.6-29": major, minor and build of the file version.
    static QString VersionLine();
    // "Corvada Database Folder:" and the data folder, or the server login's folder.
    static QString FolderLabel();
    static QString DataFolder();
};
