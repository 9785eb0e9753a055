// The editor of one standard extension template: its header, the grid of its typed variables,
// the check before saving, the save into the standards database through the extension manager,
// and "Save && Test" on a copy of the measurement being edited.
#pragma once

#include "extensions/std/ExtDlgParts.h"

#include <QDialog>

#include <memory>

class CRDataRec;
class CRFmlaEditExtFmla;
class CRGuiGRecMgrFmla;
class CRGuiGrid;
class CRGuiRoot;
class CSbvDoxTko;
class CSbvExtStd;
class CSbvExtStdFmla;
class CSbvExtStdItem;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CDlgExtStdEdit : public QDialog {
    Q_OBJECT

public:
    enum Mode : int { ModeNew = 0, ModeCopy = 1, ModeEdit = 2 };

    ~CDlgExtStdEdit() override;

    // The editor of a template of the five kinds, else none; the record position (may be null)
    // of a stored template passes to the editor.
    static std::unique_ptr<CDlgExtStdEdit> CreateFor(const CSbvExtStd& std, int mode, QWidget* parent,
                                                     std::unique_ptr<CRDataRec> record = nullptr);
    // A new template of the kind ("Fmla", "Joist", ...) made in its editor: the saved
    // template's ID, or empty when the editor ended without saving one.
    static QString MakeNew(const QString& kind, QWidget* parent);
    // Runs modally; true when the template was saved at least once (by OK or by "Save && Test").
    bool Run();
    // The saved template's position in the manager's list; -1 until it was saved.
    int GetSavedIndex() const { return m_savedIndex; }
    // The working copy into the standards database; false (with the database's message shown)
    // when it refused, and nothing counts as saved then.
    bool SaveStd();
    CSbvExtStd& GetWorkingCopy() const { return *m_work; }

protected:
    CDlgExtStdEdit(const CSbvExtStd& source, int mode, QWidget* parent, std::unique_ptr<CRDataRec> record);

    int m_mode;
    int m_savedIndex = -1;
    std::unique_ptr<CRDataRec> m_record;
    const CSbvExtStd* m_source;  // not owned
    std::unique_ptr<CSbvExtStd> m_work;
};

class CDlgExtStdEditFmla : public CDlgExtStdEdit {
    Q_OBJECT

public:
    // The editor's control ids.
    enum : int {
        IdcDesc = 1080, IdcUom = 1245, IdcCalcByGrp = 1155, IdcHelpLink = 1081, IdcHelpExt = 1156,
        IdcGrid = 1233, IdcFmlaEdit = 1168, IdcAdd = 1030, IdcInsert = 1354, IdcDelete = 1031,
        IdcMoveUp = 1207, IdcMoveDown = 1204, IdcCopyWnd = 1106, IdcSaveTest = 1105, IdcHelpText = 1462
    };
    // The type menu of Add... and Insert....
    enum : int { MenuChk = 100, MenuFmla = 101, MenuNum = 102, MenuCmb = 103, MenuTxt = 104 };

    CDlgExtStdEditFmla(const CSbvExtStd& source, int mode, QWidget* parent, std::unique_ptr<CRDataRec> record);
    ~CDlgExtStdEditFmla() override;

    // A copy of another template's variable after the last one (the copy window's double-click).
    void AddVarCopy(const CSbvExtStdItem& var);
    void OnCopyWndClosed();

    // Checks the header and every variable in grid order, showing the first problem; on success
    // the working copy takes the header and the variables.
    bool Validate();
    // Adds (or with insert, puts before the focused row) a new variable of the menu's type.
    void AddVar(int menuId, bool insert);
    void DeleteVar();
    void MoveVar(int step);
    void SaveAndTest();
    void UpdateButtons();

    CRGuiRoot* GetRoot() const { return m_root; }
    CRGuiGrid* GetGrid() const { return m_grid; }
    CRGuiGRecMgrFmla* GetRecMgr() const;
    CRFmlaEditExtFmla* GetFmlaEdit() const { return m_fmlaEdit; }
    const CSbvDoxTko* GetTestTko() const { return m_testTko.get(); }

public slots:
    void accept() override;

protected:
    bool event(QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void BuildControls();
    void LoadControls();
    void ReadControls();
    int FocusRecord() const;
    void FocusRow(int record, int col);
    void ShowTypeMenu(QPushButton* at, bool insert);
    // The formula prompt stays beside its edit when the dialog moves.
    void FollowPrompt();
    CSbvExtStdFmla& Fmla() const;

    RExtGridRows m_rows;
    QLineEdit* m_desc = nullptr;
    QComboBox* m_uom = nullptr;
    QCheckBox* m_calcByGrp = nullptr;
    QLineEdit* m_helpLink = nullptr;
    QCheckBox* m_helpExt = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_moveUp = nullptr;
    QPushButton* m_moveDown = nullptr;
    QPushButton* m_copyWnd = nullptr;
    QPushButton* m_saveTest = nullptr;
    QPushButton* m_ok = nullptr;
    CRGuiRoot* m_root = nullptr;
    CRGuiGrid* m_grid = nullptr;
    CRFmlaEditExtFmla* m_fmlaEdit = nullptr;  // a child of the root
    QWidget* m_copyWindow = nullptr;           // not owned
    std::unique_ptr<CSbvDoxTko> m_testTko;
};

// Standards protection lets the templates be changed.
bool MayEditStdExts();
