// "PLN File Registration": offers to make this program the opener of ".pln" sheets.
#pragma once

#include <QDialog>

class QCheckBox;

class CDlgMHCPln : public QDialog {
public:
    // The check box starts as the setting "PlnFile/ShowDlg" says.
    explicit CDlgMHCPln(bool showAgain, QWidget* parent = nullptr);

    bool GetShowAgain() const;

private:
    QCheckBox* m_showAgain;
};

// When ".pln" sheets are not this program's yet and the setting allows it, the dialog: Yes makes
// them open here; either answer keeps the check box in "PlnFile/ShowDlg".
void ShowPlnFileDlg(QWidget* parent);
// Whether ".pln" sheets open here ("PlnFile/Handle").
bool IsPlnHandled();
