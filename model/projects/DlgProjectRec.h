// The project dialog's record and its record methods, apart from its window: the dialog edits
// this copy of a project and hands it back.
#pragma once

#include "model/projects/SbvProj.h"

// A project size as typed: whole digits only (empty is 0); false for commas, decimals or other
// text, the case of "Project Size must be a numeric value with no commas or decimals.".
bool ParseProjSizeText(const QString& text, double& size);

class CDlgProjectRec {
public:
    // A copy of the project (none: a new, empty one). An existing project (one with an ID)
    // brings its automatic-backup flag from its additional information; a new one gets 1.
    void SetProj(const CSbvProj* proj);
    // For a new project, the folder the user chose: it becomes the project's folder, and its
    // last name without extension the description.
    void ApplyChosenFolder(const QString& chosen);
    // "FolderProjNew", else the data folder of the settings.
    static QString NewProjectBaseFolder();

    const CSbvProj& GetProj() const { return m_proj; }
    CSbvProj& GetProj() { return m_proj; }
    int IsNewProj() const { return m_newProj; }
    int GetAutoBackup() const { return m_autoBackup; }
    void SetAutoBackup(int flag) { m_autoBackup = flag; }
    int IsScanAllowed() const { return m_scanAllowed; }
    void SetScanAllowed(int flag) { m_scanAllowed = flag; }
    const QString& GetStartFolder() const { return m_startFolder; }
    void SetStartFolder(const QString& folder) { m_startFolder = folder; }

private:
    CSbvProj m_proj;
    int m_newProj = 1;
    int m_autoBackup = 1;
    int m_scanAllowed = 1;
    QString m_startFolder;
};
