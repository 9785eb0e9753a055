// "Quantity Worksheet Listing": the worksheet printed as a table in the grid's shown columns,
// one line per item and, when asked, per assigned measurement and annotation, the tree drawn as
// indented icons; and its set-up dialog "Print Quantity Worksheet".
#pragma once

#include "foundation/widgets/PrtBase.h"
#include "foundation/widgets/PrtDlgInit.h"
#include "guikit/GuiGRecMgr.h"

#include <QFont>

#include <vector>

class CDlgItemTree;
class CSbvProjDBMgr;
class QCheckBox;
class QRadioButton;
class QSpinBox;

// What to print.
struct RPrtItemChoice {
    enum : int { AllItems = 0, ShownItems = 1, ThroughLevel = 2, SelectedArea = 3 };
    int selection = AllItems;
    int level = 1;
    bool tkos = true;
    bool anos = true;
    bool hideUnused = false;
};

class CRPrtDlgItem : public CRPrtDlgInit {
public:
    enum : int { IdcAll = 1138, IdcShown = 1139, IdcLevel = 1140, IdcSelected = 1145, IdcLevelEdit = 1141,
                 IdcTkos = 1142, IdcAnos = 1143, IdcHideUnused = 1144 };

    CRPrtDlgItem(QWidget* parent, bool worksheetHidesUnused, bool selectionAvailable);

    RPrtItemChoice GetChoice() const;
    QWidget* GetCtrl(int id) const;

private:
    void ApplyRadio();

    bool m_wksHideUnused;
    QRadioButton* m_radios[4] = {};
    QSpinBox* m_level = nullptr;
    QCheckBox* m_tkos = nullptr;
    QCheckBox* m_anos = nullptr;
    QCheckBox* m_hideUnused = nullptr;
};

class CRPrtItem : public CRPrtBase {
public:
    enum RowKind : int { RowItem = 0, RowTko = 1, RowAno = 2 };
    struct Row {
        int kind = RowItem;
        int depth = 0;
        QString nodeId;
        QString doxId;
        QString key;
    };
    struct Column {
        int kind = 0;
        int justify = 0;
        double inches = 0.0;
        int left = 0;
        int width = 0;
        QString heading;
    };

    explicit CRPrtItem(CDlgItemTree& tree);
    ~CRPrtItem() override;

    // Runs the set-up dialog; false when cancelled.
    bool Prepare() override;
    bool BeginPrinting(QPainter& dc) override;
    bool IsLastPage() override;
    bool PrintPage(QPainter& dc) override;

    // The rows as the choice takes them, from the grid or from the database.
    void BuildRows();
    const std::vector<Row>& GetRows() const { return m_rows; }
    // "All items", "Current quantity worksheet", ... with ", NO measurements" and ", NO
    // annotations" as excluded.
    QString SelectionText() const;
    // Device units per inch: true size while the columns fit, else scaled to the width.
    static double ScaleFor(double inches, int resX, int printableWidth);

    RPrtItemChoice m_choice;

private:
    void RowsFromGrid();
    void RowsFromDb(CSbvProjDBMgr& db, const QString& nodeId, int depth, size_t at);
    // False when the row's item or assignment is gone.
    bool PrintRow(QPainter& dc, const Row& row, int top);

    CDlgItemTree& m_tree;
    std::vector<Column> m_cols;
    RGridRange m_sel;
    bool m_hasSel = false;
    int m_firstCol = 0;
    int m_lastCol = -1;
    std::vector<Row> m_rows;
    size_t m_nextRow = 0;
    int m_insetX = 0;
    int m_insetY = 0;
    int m_line9 = 0;
    int m_line12 = 0;
    QFont m_text;
    QFont m_title;
    QString m_projText;
    QString m_dateText;
};
