// "Enter Joist Offset": the distance of one joist from the start of its layout, typed in one of
// four length formats; the chosen format is remembered when the dialog ends with OK.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;

// The offset (feet) as the format shows it: 0 feet with decimals, 1 feet and inches, 2 inches
// with decimals, 3 inches with a fraction.
QString FormatJoistOffset(double feet, int unit);
// The text read in the format into feet; false with the error text, the offset untouched.
bool ParseJoistOffset(const QString& text, int unit, double& feet, QString& error);

class CDlgExtJoist : public QDialog {
public:
    enum : int { FeetDecimal = 0, FeetInch = 1, InchDecimal = 2, InchFraction = 3 };

    explicit CDlgExtJoist(QWidget* parent = nullptr);

    // In feet: set before the dialog runs, read after it ends with OK.
    double m_dOffset = 0.0;
    int GetUnit() const { return m_nUnit; }
    QComboBox* UnitCombo() const { return m_pUnit; }
    QLineEdit* TextEdit() const { return m_pText; }

    int exec() override;
    void accept() override;

private:
    void OnUnitChosen(int index);

    int m_nUnit = FeetInch;
    QComboBox* m_pUnit;
    QLineEdit* m_pText;
};

// Runs the dialog over the offset (feet); true, with the offset entered, when it ended with OK.
bool AskJoistOffset(double& feet, QWidget* parent);
