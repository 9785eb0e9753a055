// The folder browser: a folder dialog on an initial folder, with or without new folders, that
// warns when the user selects a folder outside a given root folder.
#pragma once

#include <QString>

class QFileDialog;
class QWidget;

class CRFolderBrowse {
public:
    CRFolderBrowse();

    // True with the result set when the user chose a folder; a null or empty message keeps
    // the record's.
    bool Browse(const QString& title, bool allowNewFolders, const QString* rootFolder, const QString* message);
    // The dialog tells of a new selection.
    void OnSelChanged(const QString& path, QWidget* dialog);

    QWidget* m_pOwner = nullptr;
    QString m_strInitial;
    QString m_strResult;
    const QString* m_pRoot = nullptr;  // not owned
    QString m_strMessage;
    std::uint8_t m_bInitialised = 0;
};
