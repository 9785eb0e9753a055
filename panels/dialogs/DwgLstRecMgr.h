// The records of the drawing list dialog: every drawing record of the open project with its
// selection mark, sorted by a column, and the texts of their cells.
#pragma once

#include "guikit/GuiDSrc.h"
#include "panels/dialogs/MarkedRecMgr.h"
#include "model/projects/SbvDwgTag.h"

#include <memory>

class CRGuiGRecMgrDwg;

// The grid's field IDs.
namespace RDwgLstField {
enum : int { Sel = 1, Desc = 2, Folder = 3, Takeoff = 4, Hidden = 5, Spec = 6, Pages = 7, Status = 8 };
}

class CRGuiDSrcDwg : public CRGuiDSrc {
public:
    // Posted to the dialog: a mark changed (the buttons follow), and the row menu's choices
    // with the record's index.
    enum : int { NotifyMarks = 30, NotifyDelete = 32, NotifyMove = 33 };

    explicit CRGuiDSrcDwg(CRGuiGRecMgrDwg& records) : m_records(records) {}

    bool OnContextMenu(CRGui* element, int x, int y) override;
    bool GetToolTipText(CRGui* element, int x, int y, QString& text) override;
    void GetText(CRGui* element, QString& text) override;
    // Sel marks the record; Hidden and Spec are stored at once, and a refusal is shown.
    bool PutText(CRGui* element, const QString& text, QString& message, QString& stored) override;

    // The status tooltip of a drawing record's status code 0 to 8.
    static QString StatusText(int status);

private:
    CSbvDwgTag* Current() const;

    CRGuiGRecMgrDwg& m_records;
};

class CRGuiGRecMgrDwg : public CRGuiGRecMgrMarked<CSbvDwgTag> {
public:
    CRGuiGRecMgrDwg();
    ~CRGuiGRecMgrDwg() override;

    // The open project's records, hidden ones only when asked, sorted again when a column
    // was sorted.
    void Load(bool showHidden);
    // Sets and stores Hidden of every marked record; each refusal is shown.
    void SetHiddenMarked(bool hidden);
    // Stores a flag of the record through the manager; false with the manager's answer shown,
    // and the record read again so that the next try starts from what is stored.
    bool StoreFlag(int index, int field, bool flag);

    CSbvDwgTagArray& Records() { return m_rows; }

protected:
    QString SortKey(const CSbvDwgTag& dwg, int field) const override;

private:
    std::unique_ptr<CRGuiDSrcDwg> m_pOwnDSrc;
};
