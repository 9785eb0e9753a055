// "Measurement Listing": the measurement list printed as a table under a header of the
// project's data, in the shown columns scaled to the page width, over as many pages as needed;
// and its set-up dialog "Print Measurement List".
#pragma once

#include "foundation/widgets/PrtBase.h"
#include "foundation/widgets/PrtDlgInit.h"
#include "guikit/GuiGRecMgr.h"
#include "model/projects/SbvProj.h"

#include <QFont>

#include <vector>

class CDlgDoxList;
class CSbvDoxListInfo;
class QRadioButton;

class CRPrtDlgDoxList : public CRPrtDlgInit {
public:
    enum : int { IdcAll = 1341, IdcSelected = 1342 };

    CRPrtDlgDoxList(QWidget* parent, bool selectedEnabled);

    // 0 all measurements, 1 the selected ones.
    int GetRange() const;

private:
    QRadioButton* m_all;
    QRadioButton* m_selected;
};

class CRPrtDoxList : public CRPrtBase {
public:
    struct Column {
        int kind = 0;
        int justify = 0;
        double inches = 0.0;  // the column's screen width in inches
        int left = 0;         // device units, set when printing begins
        int width = 0;
        QString heading;
    };

    explicit CRPrtDoxList(CDlgDoxList& list);

    // Runs the set-up dialog; false when cancelled.
    bool Prepare() override;
    bool BeginPrinting(QPainter& dc) override;
    bool IsLastPage() override;
    bool PrintPage(QPainter& dc) override;

    // Device units per inch of the printed columns: true size while they fit the printable
    // width, else scaled down to it.
    static double ScaleFor(double inches, int resX, int printableWidth);
    // "All Measurements", or the selected range's columns and rows counted from 1.
    static QString RangeText(const RGridRange* range);

    // Set by Prepare (or by a caller that prints without the dialog).
    int m_nRange = 0;

private:
    void PrintRow(QPainter& dc, const CSbvDoxListInfo& row, int top);
    void HeaderPair(QPainter& dc, int top, bool right, const QString& label, const QString& value);

    CDlgDoxList& m_list;
    std::vector<Column> m_cols;
    RGridRange m_sel;
    bool m_hasSel = false;
    int m_firstCol = 0;
    int m_lastCol = -1;
    int m_firstRow = 0;
    int m_lastRow = -1;
    int m_nextRow = 0;
    int m_insetX = 0;
    int m_insetY = 0;
    int m_line9 = 0;
    int m_line12 = 0;
    QFont m_text;
    QFont m_title;
    QFont m_bold;
    QString m_strTime;
    CSbvProj m_proj;
};
