// The property dialogs of one template variable: `CDlgExtStdItemProp` for check boxes,
// formulas, numeric and text inputs, `CDlgExtStdItemCmbProp` for drop-down lists with the grid
// of their rows. Both write into the variable on OK; the template editor saves the template.
#pragma once

#include "extensions/std/ExtDlgParts.h"

#include <QDialog>
#include <QStringList>

class CRGuiGRecMgrCmb;
class CRGuiGrid;
class CRGuiRoot;
class CSbvExtStdItem;
class CSbvExtStdItemCmb;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The controls both dialogs share, and their loading and storing.
class CDlgExtStdItemPropBase : public QDialog {
    Q_OBJECT

public:
    enum : int {
        IdcDec = 1080, IdcUom = 1231, IdcMin = 1141, IdcMax = 1142, IdcNotes = 1081, IdcIncr = 1279,
        IdcMPTko = 1280, IdcHideUnused = 1144, IdcHideVar = 1281, IdcHideVarLabel = 1523, IdcHZero = 1155,
        IdcClrHide = 1157, IdcQtyTxt = 1156, IdcLCol = 1483, IdcLColTot = 1436, IdcProjDflt = 1484,
        IdcProjDfltOwner = 1569
    };

protected:
    CDlgExtStdItemPropBase(const QString& stdId, CSbvExtStdItem& var, const QStringList& names, QWidget* parent);

    void BuildCommon(bool withNumbers);
    void LoadCommon();
    void FillMPTko(const char* const texts[3]);
    void FillHideVar();
    void LoadProjDflt();
    // Decimals 0 to 9, else the message; false when refused.
    bool ReadDec(int& dec);
    // The unit chosen, or typed by name or abbreviation, or kept as free text.
    void StoreUom();
    // Multi-page mode 2 is forced by "Quantity as Text", with the notice naming the entry.
    void StoreMPTko(const char* onceText);
    void StoreCommon();
    void OnListColClicked();

    QString m_stdId;
    CSbvExtStdItem& m_var;
    QStringList m_names;
    int m_projDfltEnabled = 0;
    QLineEdit* m_dec = nullptr;
    QComboBox* m_uom = nullptr;
    QLineEdit* m_min = nullptr;
    QLineEdit* m_max = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QComboBox* m_incr = nullptr;
    QComboBox* m_mpTko = nullptr;
    QCheckBox* m_hideUnused = nullptr;
    QComboBox* m_hideVar = nullptr;
    QLabel* m_hideVarLabel = nullptr;
    QCheckBox* m_hZero = nullptr;
    QCheckBox* m_clrHide = nullptr;
    QCheckBox* m_qtyTxt = nullptr;
    QCheckBox* m_lCol = nullptr;
    QCheckBox* m_lColTot = nullptr;
    QCheckBox* m_projDflt = nullptr;
    QLabel* m_projDfltOwner = nullptr;
    QPushButton* m_ok = nullptr;
};

class CDlgExtStdItemProp : public CDlgExtStdItemPropBase {
    Q_OBJECT

public:
    CDlgExtStdItemProp(const QString& stdId, CSbvExtStdItem& var, const QStringList& names, QWidget* parent = nullptr);

public slots:
    void accept() override;
};

class CDlgExtStdItemCmbProp : public CDlgExtStdItemPropBase {
    Q_OBJECT

public:
    enum : int { IdcGrid = 1233, IdcAdd = 1030, IdcInsert = 1354, IdcDelete = 1031, IdcPaste = 1033,
                 IdcMoveUp = 1207, IdcMoveDown = 1204 };

    CDlgExtStdItemCmbProp(const QString& stdId, CSbvExtStdItemCmb& var, const QStringList& names,
                          QWidget* parent = nullptr);
    ~CDlgExtStdItemCmbProp() override;

    void AddRow(bool insert);
    void DeleteRow();
    void MoveRow(int step);
    void PasteRows();
    void UpdateButtons();
    CRGuiGRecMgrCmb* GetRecMgr() const;
    CRGuiGrid* GetGrid() const { return m_grid; }
    CRGuiRoot* GetRoot() const { return m_root; }

public slots:
    void accept() override;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    int FocusRecord() const;
    void FocusRow(int record, int col);

    CSbvExtStdItemCmb& m_cmb;
    RExtGridRows m_rows;
    CRGuiRoot* m_root = nullptr;
    CRGuiGrid* m_grid = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_paste = nullptr;
    QPushButton* m_moveUp = nullptr;
    QPushButton* m_moveDown = nullptr;
};

// The dialog of the variable's type, run modally; true when it ended with OK.
bool EditVarProps(const QString& stdId, CSbvExtStdItem& var, const QStringList& names, QWidget* parent);
