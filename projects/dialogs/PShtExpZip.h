// "Project Backup and Zip": the project with the files of the drawings the user picks, as one
// ".tpxzip" archive. A save window names the archive, then two pages show the parameters and
// the drawings to take.
#pragma once

#include "model/projects/SbvDwgTag.h"

#include <QWizard>

#include <cstdint>
#include <vector>

class CPPgExpZipFlt;
class CPPgExpZipSel;

class CPShtExpZip : public QWizard {
public:
    // The project and its drawing records (borrowed: the program's list of the open project).
    CPShtExpZip(const QString& projId, const QString& desc, const QString& folder, const CSbvDwgTagArray& dwgs,
                QWidget* parent = nullptr);
    ~CPShtExpZip() override;

    // The save window, then the pages; true only when the archive was written.
    bool Run();

    // The drawings of the selection page, rebuilt: every drawing that has an ID and a file,
    // ticked when "Select Unused Drawings" is on, else only when it is in use (measurements,
    // scales, issues, or the target of a drawing link).
    void FillSelList();
    // The records of the ticked rows, in the list's order.
    std::vector<const CSbvDwgTag*> ExportSelected() const;
    // The archive with the project's stream and the files of the drawings, behind a progress
    // window that can cancel it; false with the message shown (nothing is left at the path,
    // and an older archive there is kept).
    bool WriteArchive(const std::vector<const CSbvDwgTag*>& dwgs);

    // Finish: the archive is written and, when it was, the time taken before it becomes the
    // project's last backup. The wizard closes in either case.
    void accept() override;

    bool GetSelUnused() const { return m_bSelUnused; }
    void SetSelUnused(bool on) { m_bSelUnused = on; }
    const QString& GetArchive() const { return m_strArchive; }
    const QString& GetProjDesc() const { return m_strDesc; }
    CPPgExpZipSel* GetSelPage() const { return m_pSel; }
    CPPgExpZipFlt* GetFltPage() const { return m_pFlt; }

private:
    QString m_strProjId;
    QString m_strDesc;
    QString m_strFolder;
    // Written without a password: the parameters page offers none.
    QString m_strArchive;
    const CSbvDwgTagArray& m_dwgs;
    bool m_bSelUnused = false;
    bool m_bWritten = false;
    CPPgExpZipFlt* m_pFlt;
    CPPgExpZipSel* m_pSel;
};
