// The records of the project list dialog: one row per project with its additional information,
// the selection mark and whether it has measurements, sorted by a column, and their cells.
#pragma once

#include "guikit/GuiDSrc.h"
#include "panels/dialogs/MarkedRecMgr.h"
#include "model/projects/SbvProj.h"

#include <functional>
#include <memory>
#include <vector>

class CRDataRec;
class CRGuiGRecMgrProj;

// The grid's field IDs.
namespace RProjLstField {
enum : int { Sel = 1, AutoBkup = 2, DwgSave = 3, Desc = 4, Folder = 5, Hidden = 6, LastAuto = 7, LastChange = 8,
             LastMan = 9, LastOpened = 10, PlanSource = 11, ProjId = 12, Scale = 13, Customer = 14, SubFolder = 15,
             BidDate = 16, Location = 17, Size = 18, Type = 19, Takeoff = 20 };
}

class CSbvProjLstRow {
public:
    CSbvProjLstRow();
    ~CSbvProjLstRow();

    // Never backed up, or changed after the later of the two backups.
    bool ChangedSinceBackup() const;

    int HasDoxes = 0;
    int Selected = 0;
    std::unique_ptr<CSbvProj> Proj;
    // The Projects row as read, which a write is compared with.
    std::unique_ptr<CRDataRec> Read;
    CSbvProjAddlInfo Info;
};

class CRGuiDSrcProj : public CRGuiDSrc {
public:
    // Posted to the dialog: a mark changed, and the row menu's choices with the row's index.
    enum : int { NotifyMarks = 30, NotifyBackup = 31, NotifyDelete = 32, NotifyMove = 33 };

    explicit CRGuiDSrcProj(CRGuiGRecMgrProj& records) : m_records(records) {}

    bool OnContextMenu(CRGui* element, int x, int y) override;
    bool GetToolTipText(CRGui* element, int x, int y, QString& text) override;
    void GetText(CRGui* element, QString& text) override;
    bool PutText(CRGui* element, const QString& text, QString& message, QString& stored) override;

private:
    CRGuiGRecMgrProj& m_records;
};

class CRGuiGRecMgrProj : public CRGuiGRecMgrMarked<CSbvProjLstRow> {
public:
    CRGuiGRecMgrProj();
    ~CRGuiGRecMgrProj() override;

    // Every project in ID order (the hidden ones when asked), sorted again when a column was.
    void Load(bool showHidden);
    int CountChanged() const;

    // Stores the text of a field for the row: the project's columns compared with the row as
    // read, the automatic-backup flag and the plan source in its additional information. False
    // with the message for a value refused or a write the manager refused (the row is then
    // read again).
    bool StoreField(int index, int field, const QString& text, QString& message);
    // Every marked row's field set to the flag; each failing project shows its message and the
    // others go on.
    void SetFlagMarked(int field, bool flag);

protected:
    QString SortKey(const CSbvProjLstRow& row, int field) const override;

private:
    bool StoreProj(CSbvProjLstRow& row, const std::function<void(CSbvProj&)>& change, QString& message);
    bool StoreInfo(CSbvProjLstRow& row, const std::function<void(CSbvProjAddlInfo&)>& change, QString& message);
    // The row read again from the database; false when the project is gone.
    bool Reread(CSbvProjLstRow& row);

    std::unique_ptr<CRGuiDSrcProj> m_pOwnDSrc;
};

// The project list's text of a time: "%m/%d/%y %H:%M", empty for 0.
QString ProjLstTimeText(std::int64_t time);
