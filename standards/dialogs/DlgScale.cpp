// The scale editor: reading typed distances, units, the generated description, normalising.
#include "standards/dialogs/DlgScale.h"

#include "foundation/FeetInch.h"
#include "foundation/MsgBox.h"
#include "foundation/Units.h"
#include "foundation/widgets/ScaleUnitCombo.h"
#include "foundation/widgets/TextLimit.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Edits a CRScale: a drawing distance and an actual distance, each with a unit, and a description.
// m_scale holds the values; typing marks a distance as edited, and ReadActDist or ReadDwgDist
// parses it into m_scale and clears the mark. m_descMode says whether the description is still
// new, generated from the values, or typed by the user and then left alone. SetScale chooses that
// mode and Refresh writes m_scale to the controls. OK and Normalize both run Validate first, so
// they work on values that have been read and checked.
const char* TemplateTitle(int templateId)
{
    switch (templateId) {
    case CDlgScale::IddDwgScale:
        return "Drawing Scale Edit Dialog";
    case CDlgScale::IddDetScale:
        return "Detail Scale Edit Dialog";
    default:
        return "Standard Scale Edit Dialog";
    }
}

QString NoSpaces(QString text) { return text.remove(QLatin1Char(' ')); }

// Both unit combos list the five units sorted by their plural names.
QComboBox* NewUnitCombo(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    FillScaleUnitCombo(combo, false, false);
    // After sorting, a row number no longer tells the unit, so the selection is set and read
    // through SelectScaleUnitCombo and GetScaleUnitCombo.
    combo->model()->sort(0);
    return combo;
}

}  // namespace

// Rounds to four decimals, halves upwards: 2/3 gives 6666.67 + 0.5, floored to 6667, so 0.6667.
double RoundScaleDist(double value) { return std::floor(value * 10000.0 + 0.5) / 10000.0; }

CDlgScale::CDlgScale(QWidget* parent, int templateId) : QDialog(parent), m_templateId(templateId)
{
    setWindowTitle(QString::fromLatin1(TemplateTitle(templateId)));
    auto* outer = new QVBoxLayout(this);
    m_form = new QGridLayout;
    outer->addLayout(m_form);

    m_dwgDist = new QLineEdit(this);
    m_dwgUom = NewUnitCombo(this);
    m_actDist = new QLineEdit(this);
    m_actUom = NewUnitCombo(this);
    m_desc = new QLineEdit(this);
    // A standard scale is a row of the standards; the others are scales of a drawing.
    LimitTextField(m_desc, templateId == IddStdScale
                               ? CSbvStdsDBMgr::Get().ColumnSize(CSbvStdsDBMgr::StdScales, QStringLiteral("Desc"))
                               : CSbvProjDBMgr::ColumnSize(CSbvProjDBMgr::DocScales, QStringLiteral("Desc")));
    AddRow(RowDwgDist, IdcDwgDist, QStringLiteral("Drawing Distance: "), m_dwgDist);
    AddRow(RowDwgUom, IdcDwgUom, QStringLiteral("Drawing Units: "), m_dwgUom);
    AddRow(RowActDist, IdcActDist, QStringLiteral("Actual Distance: "), m_actDist);
    AddRow(RowActUom, IdcActUom, QStringLiteral("Actual Units: "), m_actUom);
    AddRow(RowDesc, IdcDesc,
           QString::fromLatin1(templateId == IddDetScale ? "Scale Description: " : "Description: "), m_desc);
    QPushButton* normalize = AddSideButton(RowDwgDist, IdcNormalize, QStringLiteral("Normalize..."));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    outer->addWidget(buttons);
    outer->addWidget(new QLabel(QStringLiteral("Press F1 for Help"), this));

    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgScale::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgScale::reject);
    connect(normalize, &QPushButton::clicked, this, &CDlgScale::OnNormalize);
    // textEdited comes from the user only, so texts the dialog writes itself never count as
    // changes.
    connect(m_actDist, &QLineEdit::textEdited, this, [this] { OnDistEdited(IdcActDist); });
    connect(m_dwgDist, &QLineEdit::textEdited, this, [this] { OnDistEdited(IdcDwgDist); });
    connect(m_desc, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_descMode = DescTyped;
        m_scale.Desc = text;
    });
    connect(m_actUom, &QComboBox::activated, this, &CDlgScale::OnActUomChosen);
    connect(m_dwgUom, &QComboBox::activated, this, &CDlgScale::OnDwgUomChosen);
    m_actDist->installEventFilter(this);
    m_dwgDist->installEventFilter(this);

    // Refresh touches nearly all the controls, so SetScale calls it only once this flag says they
    // exist.
    m_initialised = true;
    SetScale(nullptr);
}

CDlgScale::~CDlgScale() = default;

void CDlgScale::AddRow(int row, int id, const QString& label, QWidget* control)
{
    // The id becomes the object name, which is how GetCtrl finds the control again; ids must
    // therefore be unique within the dialog.
    control->setObjectName(QString::number(id));
    auto* text = new QLabel(label, this);
    text->setBuddy(control);
    m_form->addWidget(text, row, 0);
    m_form->addWidget(control, row, 1);
}

QPushButton* CDlgScale::AddSideButton(int row, int id, const QString& label)
{
    auto* button = new QPushButton(label, this);
    button->setObjectName(QString::number(id));
    // Without this, Enter could press the side button while it has the focus, instead of OK.
    button->setAutoDefault(false);
    m_form->addWidget(button, row, 2);
    return button;
}

QWidget* CDlgScale::GetCtrl(int id) const { return findChild<QWidget*>(QString::number(id)); }

void CDlgScale::EnableCtrl(int id, bool enable)
{
    if (QWidget* ctrl = GetCtrl(id))
        ctrl->setEnabled(enable);
}

// Works on line edits only; for an unknown id or a combo box it does nothing, and CtrlText returns
// an empty string.
void CDlgScale::SetCtrlText(int id, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(GetCtrl(id)))
        edit->setText(text);
}

QString CDlgScale::CtrlText(int id) const
{
    auto* edit = qobject_cast<QLineEdit*>(GetCtrl(id));
    return edit ? edit->text() : QString();
}

void CDlgScale::SetMayEdit(bool mayEdit) { m_ok->setEnabled(mayEdit); }

void CDlgScale::SetScale(const CRScale* scale)
{
    // A null or unset scale starts as 1 to 1 with the last used units.
    if (!scale || scale->Unset) {
        m_scale = CRScale();
        m_scale.Unset = 0;
        m_scale.ActDist = m_scale.DwgDist = 1.0;
        m_scale.LoadLastUnits();
        m_descMode = DescNew;
    } else if (scale->NotToScale) {
        m_scale = *scale;
        m_descMode = DescTyped;
    } else {
        m_scale = *scale;
        m_descMode = DescGenerated;
        // A description that differs from the generated text only in spaces still counts as
        // generated: "1 in = 8 ft" and "1in=8ft" compare equal. Any other difference makes it the
        // user's own, and later value changes leave it alone.
        if (!m_scale.Desc.isEmpty() && NoSpaces(m_scale.Desc) != NoSpaces(m_scale.GetText()))
            m_descMode = DescTyped;
    }
    // Typing not yet read belongs to the former scale; with the marks cleared, Refresh overwrites
    // it.
    m_actEdited = m_dwgEdited = false;
    if (m_initialised)
        Refresh();
}

void CDlgScale::Refresh()
{
    const bool nts = m_scale.NotToScale != 0;
    if (nts) {
        m_desc->setText(m_scale.Desc);
        m_actDist->clear();
        m_dwgDist->clear();
        m_dwgUom->setCurrentIndex(-1);
    } else {
        m_desc->setText(m_descMode == DescGenerated ? m_scale.GetText() : m_scale.Desc);
        // A field still holding unread typing keeps it.
        QString text;
        m_scale.ActText(text);
        if (!m_actEdited)
            m_actDist->setText(text);
        // A new scale shows the drawing distance blank, although m_scale already holds 1.
        if (m_descMode == DescNew)
            text.clear();
        else
            m_scale.DwgText(text);
        if (!m_dwgEdited)
            m_dwgDist->setText(text);
        SelectScaleUnitCombo(m_dwgUom, m_scale.DwgUom);
    }
    for (QWidget* ctrl : {static_cast<QWidget*>(m_desc), static_cast<QWidget*>(m_actDist),
                          static_cast<QWidget*>(m_dwgDist), static_cast<QWidget*>(m_dwgUom)})
        ctrl->setEnabled(!nts);
    EnableCtrl(IdcNormalize, !nts);
    SelectScaleUnitCombo(m_actUom, m_scale.ActUom);
}

// The first change of a value turns a new scale's description into a generated one. A typed
// description stays as it is.
void CDlgScale::OnValueChanged()
{
    if (m_descMode == DescNew)
        m_descMode = DescGenerated;
    if (m_descMode == DescGenerated)
        m_desc->setText(m_scale.GetText());
}

bool CDlgScale::ReadActDist(QString& message)
{
    // Text the user has not touched is not parsed again, so the stored value keeps its precision
    // and is not replaced by its displayed form.
    if (!m_actEdited)
        return true;
    const QString text = m_actDist->text();
    double feet = 0.0;
    QString error;
    // Three outcomes: feet and inches were read; the text was such a form but wrong, and error
    // says why; or error is empty and the text is tried as a plain decimal.
    if (ParseFeetInch(text, feet, error)) {
        // Written as a negated test so that NaN is refused along with zero and negative values.
        // The empty message makes ReadControls show its general text.
        if (!(feet > 0))
            return false;
        m_scale.ActDist = feet;
        // The text is kept as typed beside the number; a plain decimal clears it below, so that no
        // old text stays with a new value.
        m_scale.ActFtIn = text.trimmed();
    } else {
        if (!error.isEmpty()) {
            message = error;
            return false;
        }
        double value = 0.0;
        if (!ParseDecimalText(text, value, 4, false) || !(value > 0))
            return false;
        m_scale.ActDist = value;
        m_scale.ActFtIn.clear();
    }
    m_actEdited = false;
    return true;
}

bool CDlgScale::ReadDwgDist()
{
    if (!m_dwgEdited)
        return true;
    const QString text = m_dwgDist->text().trimmed();
    qsizetype pos = 0;
    double value = 0.0;
    if (!ParseDecimal(text, pos, value, 4, false))
        return false;
    QString frac;
    // A fraction is stored both ways: "3/4" gives the value 0.75 and keeps "3/4" as DwgFrac, while
    // a plain decimal leaves DwgFrac empty.
    if (pos < text.size() && text[pos] == QLatin1Char('/')) {
        ++pos;
        double denominator = 0.0;
        if (!ParseDecimal(text, pos, denominator, 4, false) || !(denominator > 0))
            return false;
        value = RoundScaleDist(value / denominator);
        frac = text;
    }
    // Tested after the rounding, so a tiny fraction such as 1/30000, which rounds to 0, is
    // refused. Characters left over, as in "3/4x", are refused too.
    if (!(value > 0) || pos < text.size())
        return false;
    // m_scale changes only after all the tests, so a bad entry leaves the former distance and the
    // edited mark in place.
    m_scale.DwgDist = value;
    m_scale.DwgFrac = frac;
    m_dwgEdited = false;
    return true;
}

bool CDlgScale::ReadControls()
{
    // Stops at the first bad field, so the user gets one message and the focus lands on the field
    // it is about.
    if (!ReadDwgDist()) {
        RMessageBox(QStringLiteral("Invalid drawing distance"), MB_OK, {}, this);
        m_dwgDist->setFocus();
        return false;
    }
    QString message;
    if (!ReadActDist(message)) {
        RMessageBox(message.isEmpty() ? QStringLiteral("Invalid actual distance") : message, MB_OK, {}, this);
        m_actDist->setFocus();
        return false;
    }
    return true;
}

bool CDlgScale::Validate()
{
    if (!ReadControls())
        return false;
    // A standard scale is found by its description: it must have one.
    if (m_templateId == IddStdScale && m_desc->text().trimmed().isEmpty()) {
        RMessageBox(QStringLiteral("Scale description required"), MB_OK, {}, this);
        m_desc->setFocus();
        return false;
    }
    // A generated description has so far been only in the field; this copies it into m_scale.
    m_scale.Desc = m_desc->text();
    return true;
}

void CDlgScale::OnDistEdited(int id)
{
    (id == IdcActDist ? m_actEdited : m_dwgEdited) = true;
    // A distance typed by hand replaces the calibrated one, so a later change of unit no longer
    // converts it.
    if (id == IdcDwgDist)
        m_calibrated = false;
    if (m_descMode == DescNew)
        m_descMode = DescGenerated;
    // With a typed description nothing needs to follow the keystrokes; the distance is read when
    // the field is left or at Validate.
    if (m_descMode != DescGenerated)
        return;
    // Reads at once so the description follows the typing; the text stays as typed until the
    // field is left.
    QString message;
    // Half-typed text such as "1/" fails here without a message; the last good value and
    // description stay until the text can be read.
    if (id == IdcActDist ? ReadActDist(message) : ReadDwgDist())
        OnValueChanged();
}

void CDlgScale::OnDistLeft(int id)
{
    QString message;
    if (!(id == IdcActDist ? ReadActDist(message) : ReadDwgDist())) {
        // Only a beep: the bad text stays in the field, still marked as edited, and Validate
        // reports it if the user goes on to OK.
        QApplication::beep();
        return;
    }
    if (m_descMode == DescGenerated)
        m_desc->setText(m_scale.GetText());
    // Nothing is marked as edited in this field any more, so Refresh replaces the typing with the
    // text m_scale gives for the value.
    Refresh();
}

bool CDlgScale::eventFilter(QObject* watched, QEvent* event)
{
    // A dialog closing with the focus in a field is not the user leaving it.
    if (event->type() == QEvent::FocusOut && isVisible() && (watched == m_actDist || watched == m_dwgDist))
        OnDistLeft(watched == m_actDist ? IdcActDist : IdcDwgDist);
    return QDialog::eventFilter(watched, event);
}

void CDlgScale::OnActUomChosen()
{
    const int unit = GetScaleUnitCombo(m_actUom);
    // No unit is selected, so the former one is kept.
    if (unit < 0)
        return;
    m_scale.ActUom = unit;
    OnValueChanged();
}

void CDlgScale::OnDwgUomChosen()
{
    const int unit = GetScaleUnitCombo(m_dwgUom);
    if (unit < 0)
        return;
    // A calibrated distance stands for a real length, so a new unit converts the number: with a
    // factor of 25.4, 2 becomes 50.8. Otherwise only the unit changes. This must run before DwgUom
    // is set, because the factor needs the old unit.
    if (m_calibrated && unit != m_scale.DwgUom) {
        m_scale.DwgDist = RoundScaleDist(
            m_scale.DwgDist * UomConvFactor(ScaleUnitToUomId(m_scale.DwgUom), ScaleUnitToUomId(unit)));
        // The old fraction no longer matches the converted number.
        m_scale.DwgFrac.clear();
        QString text;
        m_scale.DwgText(text);
        m_dwgDist->setText(text);
    }
    m_scale.DwgUom = unit;
    OnValueChanged();
}

void CDlgScale::OnNormalize()
{
    // Reads pending typing first, so that the choices offered are worked out from what the fields
    // show.
    if (!Validate())
        return;
    QString texts[3];
    m_scale.GetTexts(&texts[0], &texts[1], &texts[2]);
    QMenu menu(this);
    for (int k = 0; k < 3; ++k) {
        // The data carries the index, so leaving out an empty text does not shift the others: if
        // texts[1] is empty, the second entry still has 102 and gives Normalize(2).
        if (!texts[k].isEmpty())
            menu.addAction(texts[k])->setData(100 + k);
    }
    QWidget* button = GetCtrl(IdcNormalize);
    const QPoint mouse = QCursor::pos();
    // If the button was pressed from the keyboard, the mouse may be elsewhere; the menu then opens
    // at the button's centre.
    const bool over = button->rect().contains(button->mapFromGlobal(mouse));
    QAction* chosen = menu.exec(over ? mouse : button->mapToGlobal(button->rect().center()));
    if (!chosen)
        return;
    m_scale.Normalize(chosen->data().toInt() - 100);
    // Done before Refresh, which would otherwise show the drawing distance of a new scale blank.
    if (m_descMode == DescNew)
        m_descMode = DescGenerated;
    Refresh();
}

int CDlgScale::OnPickPoint(int, int) { return 1; }

void CDlgScale::accept()
{
    // When validation fails the dialog stays open, with the focus on the field at fault.
    if (Validate())
        QDialog::accept();
}
