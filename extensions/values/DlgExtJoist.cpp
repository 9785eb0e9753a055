// The joist offset dialog and its four length formats.
#include "extensions/values/DlgExtJoist.h"

#include "foundation/FeetInch.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/wintypes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Inches as the fraction format writes them: "30", "30-1/2", "1/4", a decimal, each with an
// optional inch mark. Read as inches, so that a shown text reads back to its own offset.
bool ParseInchFraction(QString text, double& inches)
{
    // The steps peel the text from outside in: blanks, one trailing inch mark, the blanks before
    // that mark, then a leading minus. "-30-1/2" thus becomes "30-1/2" with the sign set aside, so
    // a hyphen found later separates the whole number from the fraction and is not taken for a
    // sign.
    text = text.trimmed();
    if (text.endsWith(u'"'))
        text.chop(1);
    text = text.trimmed();
    if (text.isEmpty())
        return false;
    bool negative = false;
    if (text.startsWith(u'-')) {
        negative = true;
        text = text.mid(1).trimmed();
    }
    double whole = 0.0;
    QString fraction = text;
    const qsizetype slash = text.indexOf(u'/');
    if (slash >= 0) {
        // The whole number ends at the hyphen or blank before the fraction, when there is one.
        qsizetype split = -1;
        // Searching backwards from the slash finds the separator nearest the numerator. For
        // "30-1/2" it stops at index 2, giving whole 30 and fraction "1/2", so 30.5. In "1/4"
        // there is no separator and whole stays 0.
        for (qsizetype i = slash - 1; i >= 0; --i) {
            if (text[i] == u'-' || text[i] == u' ') {
                split = i;
                break;
            }
        }
        if (split >= 0) {
            bool ok = false;
            whole = text.left(split).trimmed().toDouble(&ok);
            if (!ok)
                return false;
            fraction = text.mid(split + 1).trimmed();
        }
        const QStringList parts = fraction.split(u'/');
        bool okNum = false;
        bool okDen = false;
        const int num = parts.size() == 2 ? parts[0].trimmed().toInt(&okNum) : 0;
        const int den = parts.size() == 2 ? parts[1].trimmed().toInt(&okDen) : 0;
        // A zero or negative denominator is refused before the division. A second slash makes more
        // than two parts, which leaves both flags false and is refused too. An improper fraction
        // is accepted: "7/4" gives 1.75.
        if (!okNum || !okDen || den <= 0 || num < 0)
            return false;
        inches = whole + double(num) / den;
    } else {
        double value = 0.0;
        if (!ParseDecimalText(text, value, 6, false))
            return false;
        inches = value;
    }
    // The sign applies to the sum of whole and fraction: "-30-1/2" is -30.5, not -29.5.
    if (negative)
        inches = -inches;
    return true;
}

}  // namespace

// The offset is held in feet, and the inch formats multiply by 12: 2.5 feet shows as "2.500" in
// decimal feet and "30.000" in decimal inches. The texts here must stay readable by
// ParseJoistOffset in the same unit, since the dialog reads its own text back. An unknown unit is
// treated as inches with a fraction.
QString FormatJoistOffset(double feet, int unit)
{
    switch (unit) {
    case CDlgExtJoist::FeetDecimal: return QString::asprintf("%5.3lf", feet);
    case CDlgExtJoist::FeetInch: return FormatFeetInch(feet, 16);
    case CDlgExtJoist::InchDecimal: return QString::asprintf("%5.3lf", feet * 12.0);
    default: return FormatInchFraction(feet * 12.0, 16);
    }
}

bool ParseJoistOffset(const QString& text, int unit, double& feet, QString& error)
{
    // Each case reads into this local and assigns feet only on success, so callers may pass in the
    // current offset and still have it after a failure.
    double value = 0.0;
    switch (unit) {
    case CDlgExtJoist::FeetDecimal:
        if (!ParseDecimalText(text, value, 3, false)) {
            error = QStringLiteral("Invalid decimal feet");
            return false;
        }
        feet = value;
        return true;
    case CDlgExtJoist::FeetInch:
        if (!ParseFeetInch(text, value, error))
            return false;
        feet = value;
        return true;
    case CDlgExtJoist::InchDecimal:
        if (!ParseDecimalText(text, value, 3, false)) {
            error = QStringLiteral("Invalid decimal inches");
            return false;
        }
        feet = value / 12.0;
        return true;
    default:
        if (!ParseInchFraction(text, value)) {
            // The feet-and-inch reader names what is wrong with the text.
            double ignored = 0.0;
            // This second reading is only for its error text; its number is dropped. When that
            // reader accepts the text, or fails without a message, the general wording is used
            // instead.
            if (ParseFeetInch(text, ignored, error) || error.isEmpty())
                error = QStringLiteral("Invalid inches");
            return false;
        }
        feet = value / 12.0;
        return true;
    }
}

CDlgExtJoist::CDlgExtJoist(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Enter Joist Offset"));
    if (CSbvPrefs* prefs = GetAppPrefs()) {
        int unit = FeetInch;
        // The stored number becomes a combo index and selects the format, so a value outside 0 to
        // 3 is ignored and feet and inches stays in force.
        if (prefs->ReadInt(RPref::JoistOfstUom, unit) && unit >= FeetDecimal && unit <= InchFraction)
            m_nUnit = unit;
    }
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_pUnit = new QComboBox(this);
    m_pUnit->setObjectName(QStringLiteral("1231"));
    // The items must keep the order of the enum, because the combo's index is used directly as the
    // unit.
    m_pUnit->addItems({QStringLiteral("Feet with Decimal"), QStringLiteral("Feet and Inches"),
                       QStringLiteral("Inches with Decimal"), QStringLiteral("Inches with Fraction")});
    m_pText = new QLineEdit(this);
    m_pText->setObjectName(QStringLiteral("1464"));
    form->addRow(QStringLiteral("Units :"), m_pUnit);
    form->addRow(QStringLiteral("Offset Distance :"), m_pText);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgExtJoist::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // activated fires only on a user's choice, so the setCurrentIndex in exec does not run
    // OnUnitChosen.
    connect(m_pUnit, &QComboBox::activated, this, &CDlgExtJoist::OnUnitChosen);
}

// The widgets are filled here and not in the constructor, because the caller sets m_dOffset after
// constructing the dialog.
int CDlgExtJoist::exec()
{
    m_pUnit->setCurrentIndex(m_nUnit);
    m_pText->setText(FormatJoistOffset(m_dOffset, m_nUnit));
    m_pText->selectAll();
    m_pText->setFocus();
    return QDialog::exec();
}

void CDlgExtJoist::OnUnitChosen(int index)
{
    // Choosing the current unit again leaves the typed text exactly as it is, without reformatting
    // it.
    if (index == m_nUnit || index < 0)
        return;
    // A text that does not read in the earlier format keeps the offset as it was, silently.
    double feet = m_dOffset;
    QString error;
    if (ParseJoistOffset(m_pText->text(), m_nUnit, feet, error))
        m_dOffset = feet;
    // The unit may change only after the text was read in the old one. "2.5" in decimal feet then
    // becomes "30.000" in decimal inches; read after the switch it would have meant 2.5 inches.
    m_nUnit = index;
    m_pText->setText(FormatJoistOffset(m_dOffset, m_nUnit));
}

void CDlgExtJoist::accept()
{
    // A text that does not read keeps the dialog open with the focus in the field, and neither the
    // offset nor the preference changes.
    double feet = m_dOffset;
    QString error;
    if (!ParseJoistOffset(m_pText->text(), m_nUnit, feet, error)) {
        RMessageBox(error, MB_OK | MB_ICONEXCLAMATION, {}, this);
        m_pText->setFocus();
        return;
    }
    m_dOffset = feet;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(RPref::JoistOfstUom, m_nUnit);
    QDialog::accept();
}

bool AskJoistOffset(double& feet, QWidget* parent)
{
    CDlgExtJoist dlg(parent);
    dlg.m_dOffset = feet;
    // A unit change can already have altered dlg.m_dOffset before Cancel, so the caller's value is
    // overwritten only on acceptance.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    feet = dlg.m_dOffset;
    return true;
}
