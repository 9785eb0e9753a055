// "Measurement List Preferences": the heading row in copies and the "Total" text of totals.
#pragma once

#include <QDialog>

class QCheckBox;

class CDlgDoxListPref : public QDialog {
public:
    explicit CDlgDoxListPref(QWidget* parent);

    void SetFlags(bool headingRow, bool totalText);
    bool HeadingRow() const;
    bool TotalText() const;

private:
    QCheckBox* m_heading;
    QCheckBox* m_total;
};
