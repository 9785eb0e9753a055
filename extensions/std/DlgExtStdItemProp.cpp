// The variable property dialogs: the shared properties, the checks of OK, and the rows of a
// drop-down list with Add, Insert, Delete, Paste and Move.
#include "extensions/std/DlgExtStdItemProp.h"

#include "extensions/std/DlgExtStdEdit.h"
#include "extensions/std/ExtDlgParts.h"
#include "extensions/std/ExtGridCmb.h"
#include "extensions/std/ExtNumCheck.h"
#include "foundation/CsvClip.h"
#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Units.h"
#include "foundation/widgets/UomCombo.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/extensions/SbvExtStd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The position in these arrays is the value kept in MPTko, so the texts must not be reordered. The
// last text of a set also serves as the wording of the notice in StoreMPTko.
const char* const kListTexts[3] = {"Select by Page and Total", "Select by Page, NO Total", "Select once for all Pages"};
const char* const kFmlaTexts[3] = {"Calc by Page and Total", "Calc by Page, NO Total", "Calc AFTER Totaling"};
const char* const kEnterTexts[3] = {"Enter by Page and Total", "Enter by Page, NO Total", "Enter once for all Pages"};

// Used like the keys of the template editor: one for the dialog's place, one for the column
// widths, which are written only when the list is accepted.
const QString kCmbPlaceKey = QStringLiteral("DlgExtStdItemCmb");
const QString kCmbColKey = QStringLiteral("DlgExtCmbCol");

// Returns the same pointer with its type kept, so a control can be created, named and assigned in
// one expression.
template <class W>
W* Named(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

}  // namespace

// --- shared ---

CDlgExtStdItemPropBase::CDlgExtStdItemPropBase(const QString& stdId, CSbvExtStdItem& var, const QStringList& names,
                                               QWidget* parent)
    : QDialog(parent), m_stdId(stdId), m_var(var), m_names(names)
{
    // The dialog works on the caller's variable, not on a copy, so the variable must outlive the
    // dialog. The controls are filled from it, and the accept() methods write to it once their
    // checks have passed.
    setWindowTitle(QString::asprintf("%s Properties", qUtf8Printable(var.Desc)));
}

// The derived constructor must have set a box layout first, because the finished grid is inserted
// into it at the top. Without withNumbers the minimum, maximum and increment controls are not
// created, so the drop-down dialog must not touch them.
void CDlgExtStdItemPropBase::BuildCommon(bool withNumbers)
{
    auto* grid = new QGridLayout;
    int row = 0;
    // Puts a label at the given column and its control in the next one, on the current row; the
    // caller advances the row. A col of 2 therefore fills columns 2 and 3, the right half of the
    // row.
    auto add = [&](const char* label, QWidget* w, int col = 0) {
        grid->addWidget(new QLabel(QString::fromLatin1(label), this), row, col);
        grid->addWidget(w, row, col + 1);
    };
    m_dec = Named(new QLineEdit(this), IdcDec);
    m_dec->setMaxLength(2);
    add("Decimal Places : ", m_dec);
    m_uom = Named(new QComboBox(this), IdcUom);
    // Editable so that a unit outside the list can be typed; StoreUom decides whether the text is
    // a known unit or is kept as free text.
    m_uom->setEditable(true);
    add("Unit of Measure : ", m_uom, 2);
    ++row;
    if (withNumbers) {
        m_min = Named(new QLineEdit(this), IdcMin);
        add("Minimum : ", m_min);
        m_max = Named(new QLineEdit(this), IdcMax);
        add("Maximum : ", m_max, 2);
        ++row;
        m_incr = Named(new QComboBox(this), IdcIncr);
        for (const char* text : {"None", "Space Key", "Tab Key", "\"1\" Key"})
            m_incr->addItem(QString::fromLatin1(text));
        add("Increment Key : ", m_incr);
        ++row;
    }
    m_mpTko = Named(new QComboBox(this), IdcMPTko);
    add("Multi-page Measurements : ", m_mpTko);
    // Places the box again, this time across three columns, replacing the single cell that the
    // helper gave it.
    grid->addWidget(m_mpTko, row, 1, 1, 3);
    ++row;
    m_hideUnused = Named(new QCheckBox(this), IdcHideUnused);
    add("Hide if Not Used : ", m_hideUnused);
    m_clrHide = Named(new QCheckBox(this), IdcClrHide);
    add("Clear if Hidden : ", m_clrHide, 2);
    ++row;
    m_hideVarLabel = Named(new QLabel(QStringLiteral("Hide if Variable Zero : "), this), IdcHideVarLabel);
    grid->addWidget(m_hideVarLabel, row, 0);
    m_hideVar = Named(new QComboBox(this), IdcHideVar);
    grid->addWidget(m_hideVar, row, 1);
    // Shares its cell with the variable list above. One of the two is visible at a time: the
    // formula case shows this box and hides the list.
    m_hZero = Named(new QCheckBox(this), IdcHZero);
    m_hZero->hide();
    grid->addWidget(m_hZero, row, 1);
    m_qtyTxt = Named(new QCheckBox(this), IdcQtyTxt);
    add("Quantity as Text : ", m_qtyTxt, 2);
    ++row;
    m_lCol = Named(new QCheckBox(this), IdcLCol);
    add("Measurement List Column : ", m_lCol);
    m_lColTot = Named(new QCheckBox(QStringLiteral("Total"), this), IdcLColTot);
    grid->addWidget(m_lColTot, row, 2);
    ++row;
    m_projDflt = Named(new QCheckBox(this), IdcProjDflt);
    add("Project Default : ", m_projDflt);
    m_projDfltOwner = Named(new QLabel(this), IdcProjDfltOwner);
    m_projDfltOwner->hide();
    grid->addWidget(m_projDfltOwner, row, 2, 1, 2);
    ++row;
    m_notes = Named(new QPlainTextEdit(this), IdcNotes);
    m_notes->setMaximumHeight(70);
    add("Notes : ", m_notes);
    grid->addWidget(m_notes, row, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    // Position 0 puts the common fields above whatever the derived dialog has already added, such
    // as the button bar or the list's rows.
    auto* layout = qobject_cast<QBoxLayout*>(this->layout());
    layout->insertLayout(0, grid);
    // The clicked signal reports user actions and not setChecked, so loading the variable does not
    // run the handler.
    connect(m_lCol, &QCheckBox::clicked, this, [this] { OnListColClicked(); });
}

void CDlgExtStdItemPropBase::FillMPTko(const char* const texts[3])
{
    m_mpTko->clear();
    // The index is stored as the item's data, which is what StoreMPTko reads back. A stored mode
    // outside 0 to 2 is not found, leaves nothing selected, and is then kept unchanged on OK.
    for (int i = 0; i < 3; ++i)
        m_mpTko->addItem(QString::fromLatin1(texts[i]), i);
    m_mpTko->setCurrentIndex(m_mpTko->findData(m_var.MPTko));
}

void CDlgExtStdItemPropBase::FillHideVar()
{
    m_hideVar->clear();
    m_hideVar->addItems(m_names);
    // A name that is not in the list gives index -1 and an empty selection. The accept() methods
    // write HideVar only when something is selected, so such a name is preserved.
    m_hideVar->setCurrentIndex(m_names.indexOf(m_var.HideVar));
}

void CDlgExtStdItemPropBase::LoadCommon()
{
    m_clrHide->setChecked(m_var.ClrHide != 0);
    m_hideUnused->setChecked(m_var.HideUnused != 0);
    m_lCol->setChecked(m_var.LCol != 0);
    m_lColTot->setChecked(m_var.LColTot != 0);
    m_notes->setPlainText(m_var.Notes);
    // Check boxes have no decimals or unit, so those two fields stay empty for them.
    if (m_var.Type != CSbvExtStdItem::CheckBox) {
        // A negative number of decimals is shown as 0, which ReadDec accepts.
        m_dec->setText(QString::number(std::max(0, m_var.GetDec())));
        FillUomComboAll(m_uom, false);
        QString text;
        const int uom = m_var.GetUom(&text);
        // A negative unit means the variable has free text instead of a known unit. The selection
        // is cleared first because changing the index also resets the edit text, which would wipe
        // out text set earlier.
        if (uom < 0) {
            m_uom->setCurrentIndex(-1);
            m_uom->setEditText(text);
        } else {
            m_uom->setCurrentIndex(m_uom->findData(uom));
        }
    }
}

// Runs after LoadCommon, because it reads the list column box and may overrule the "Hide if Not
// Used" box that was loaded there.
void CDlgExtStdItemPropBase::LoadProjDflt()
{
    const RExtProjDfltState state = CSbvExtMgr::Get().GetProjDfltState(m_var, m_stdId);
    m_projDflt->setChecked(state.Checked != 0);
    // Remembered for StoreCommon, which leaves the variable's ProjDflt alone when the setting was
    // not open to change.
    m_projDfltEnabled = state.Enabled;
    m_projDflt->setEnabled(state.Enabled != 0);
    m_projDfltOwner->setVisible(state.ShowOwner != 0);
    m_projDfltOwner->setText(state.OwnerDesc);
    m_lColTot->setEnabled(m_lCol->isChecked());
    // A required variable cannot be hidden for being unused: the box is cleared as well as
    // disabled, so OK stores 0 even if the variable came with the flag set.
    if (m_var.Req) {
        m_hideUnused->setChecked(false);
        m_hideUnused->setEnabled(false);
    }
}

// A total makes sense only for a variable that has a list column, so switching the column off
// clears the total and then locks it.
void CDlgExtStdItemPropBase::OnListColClicked()
{
    if (!m_lCol->isChecked() && m_lColTot->isChecked())
        m_lColTot->setChecked(false);
    m_lColTot->setEnabled(m_lCol->isChecked());
}

// The output may be used only after a true result. Empty text fails the conversion, while "-1" and
// "10" convert but fall outside the range; these cases show the message and return the focus to
// the field.
bool CDlgExtStdItemPropBase::ReadDec(int& dec)
{
    bool ok = false;
    dec = m_dec->text().trimmed().toInt(&ok);
    if (ok && dec >= 0 && dec <= 9)
        return true;
    RMessageBox(QStringLiteral("Decimal Places must be 0 to 9"), MB_OK, {}, this);
    m_dec->setFocus();
    return false;
}

// Tries three readings in turn: an entry of the list regardless of case, a name that FindUomByName
// knows, and finally free text.
void CDlgExtStdItemPropBase::StoreUom()
{
    // The text is taken instead of the current index, since in an editable box the typed text need
    // not belong to the selected entry.
    const QString typed = m_uom->currentText().trimmed();
    const int at = m_uom->findText(typed, Qt::MatchFixedString);
    if (at >= 0 && m_uom->itemText(at).compare(typed, Qt::CaseInsensitive) == 0) {
        m_var.SetUom(m_uom->itemData(at).toInt(), QString());
        return;
    }
    const int known = typed.isEmpty() ? -1 : FindUomByName(typed);
    // Either the unit or the text is stored, not both: a known unit gets empty text, and unknown
    // text goes with -1. An empty field gives -1 and empty text, which means no unit.
    m_var.SetUom(known, known >= 0 ? QString() : typed);
}

void CDlgExtStdItemPropBase::StoreMPTko(const char* onceText)
{
    // With no mode selected the variable keeps its stored one, even when "Quantity as Text" is
    // checked.
    if (m_mpTko->currentIndex() < 0)
        return;
    int mode = m_mpTko->currentData().toInt();
    // A quantity shown as text is compatible only with MPSum, so another mode is replaced after
    // the user has been told. The parameter only supplies the wording of that notice. Text
    // variables come with the box checked and locked, so the rule applies to them too.
    if (m_qtyTxt->isChecked() && mode != CSbvExtStdItem::MPSum) {
        RMessageBox(QString::asprintf("\"Quantity as Text\" is checked so the \"Multi-page Measurements\" \n"
                                      "setting is being changed to \"%s\"",
                                      onceText),
                    MB_OK, {}, this);
        mode = CSbvExtStdItem::MPSum;
    }
    m_var.MPTko = mode;
}

void CDlgExtStdItemPropBase::StoreCommon()
{
    m_var.ClrHide = m_clrHide->isChecked() ? 1 : 0;
    m_var.HideUnused = m_hideUnused->isChecked() ? 1 : 0;
    m_var.LCol = m_lCol->isChecked() ? 1 : 0;
    m_var.LColTot = m_lColTot->isChecked() ? 1 : 0;
    m_var.Notes = m_notes->toPlainText();
    // Where the manager did not enable the setting, the box merely displays a state, and writing
    // it back would change the variable's own flag.
    if (m_projDfltEnabled)
        m_var.ProjDflt = m_projDflt->isChecked() ? 1 : 0;
}

// --- check box, formula, numeric and text input ---

CDlgExtStdItemProp::CDlgExtStdItemProp(const QString& stdId, CSbvExtStdItem& var, const QStringList& names,
                                       QWidget* parent)
    : CDlgExtStdItemPropBase(stdId, var, names, parent)
{
    // The layout and button bar come before BuildCommon, which needs the layout and inserts its
    // fields above the bar. LoadCommon can fill the controls only after that.
    setObjectName(QStringLiteral("DlgExtStdItemProp"));
    auto* layout = new QVBoxLayout(this);
    m_ok = AddOkCancelBar(layout, this);
    BuildCommon(true);

    m_ok->setEnabled(MayEditStdExts());
    LoadCommon();
    // The type decides which controls apply. Those that do not are disabled but stay visible, and
    // the multi-page box gets the wording that fits the type.
    switch (var.Type) {
    case CSbvExtStdItem::Formula:
        m_hZero->setChecked(var.HideZero != 0);
        m_qtyTxt->setChecked(var.QtyTxt != 0);
        // A formula's value is calculated and not entered, so limits, an increment key and
        // clearing have no use here.
        for (QWidget* w : {static_cast<QWidget*>(m_min), static_cast<QWidget*>(m_max), static_cast<QWidget*>(m_incr),
                           static_cast<QWidget*>(m_clrHide), static_cast<QWidget*>(m_projDflt)})
            w->setEnabled(false);
        FillMPTko(kFmlaTexts);
        // A formula is hidden by its own result being zero instead of by another variable, so the
        // box takes the place of the list and the label changes with it.
        m_hideVar->hide();
        m_hZero->show();
        m_hideVarLabel->setText(QStringLiteral("Hide if Zero : "));
        break;
    case CSbvExtStdItem::Text:
        // Text input is by nature a text quantity: the box is checked and then locked, which
        // StoreMPTko later relies on.
        m_qtyTxt->setChecked(true);
        for (QWidget* w : {static_cast<QWidget*>(m_dec), static_cast<QWidget*>(m_min), static_cast<QWidget*>(m_max),
                           static_cast<QWidget*>(m_qtyTxt), static_cast<QWidget*>(m_mpTko), static_cast<QWidget*>(m_incr),
                           static_cast<QWidget*>(m_uom)})
            w->setEnabled(false);
        FillMPTko(kEnterTexts);
        break;
    case CSbvExtStdItem::Number: {
        const auto& num = static_cast<const CSbvExtStdItemNum&>(var);
        double value = 0.0;
        // Limits are stored as text. A readable one is shown with the variable's decimals;
        // anything else is shown as it stands, so the user can see and correct it.
        if (!num.Min.isEmpty() && ReadExtDecimal(num.Min, value))
            m_min->setText(FormatExtNum(value, num.Dec).trimmed());
        else
            m_min->setText(num.Min);
        if (!num.Max.isEmpty() && ReadExtDecimal(num.Max, value))
            m_max->setText(FormatExtNum(value, num.Dec).trimmed());
        else
            m_max->setText(num.Max);
        m_incr->setCurrentIndex(num.Incr);
        FillMPTko(kEnterTexts);
        break;
    }
    // Check boxes arrive here. They have neither numbers nor a unit, but "Quantity as Text"
    // remains a choice.
    default:
        m_qtyTxt->setChecked(var.QtyTxt != 0);
        for (QWidget* w : {static_cast<QWidget*>(m_dec), static_cast<QWidget*>(m_min), static_cast<QWidget*>(m_max),
                           static_cast<QWidget*>(m_incr), static_cast<QWidget*>(m_uom)})
            w->setEnabled(false);
        FillMPTko(kEnterTexts);
        break;
    }
    if (var.Type != CSbvExtStdItem::Formula) {
        FillHideVar();
        m_hideVarLabel->setText(QStringLiteral("Hide if Variable Zero : "));
    }
    LoadProjDflt();
    m_ok->setFocus();
}

// The checks come first and the storing second: every return before StoreCommon leaves the
// variable exactly as it was, and nothing after it can refuse.
void CDlgExtStdItemProp::accept()
{
    if (!MayEditStdExts())
        return;
    // Stays 0 for check boxes and text input, whose decimals field is disabled and is not read.
    int dec = 0;
    if (m_var.Type != CSbvExtStdItem::CheckBox && m_var.Type != CSbvExtStdItem::Text && !ReadDec(dec))
        return;
    QString minText, maxText;
    double minValue = 0.0, maxValue = 0.0;
    if (m_var.Type == CSbvExtStdItem::Number) {
        minText = m_min->text().trimmed();
        maxText = m_max->text().trimmed();
        // Holds the first problem found. An empty limit is allowed and skips the comparison; a
        // minimum of 5 with a maximum of 3 is refused, while equal limits pass.
        const char* problem = nullptr;
        if (!minText.isEmpty() && !ReadExtDecimal(minText, minValue))
            problem = "Invalid minimum";
        else if (!maxText.isEmpty() && !ReadExtDecimal(maxText, maxValue))
            problem = "Invalid maximum";
        else if (!minText.isEmpty() && !maxText.isEmpty() && minValue > maxValue)
            problem = "Minimum exceeds maximum";
        if (problem) {
            RMessageBox(QString::fromLatin1(problem), MB_OK, {}, this);
            return;
        }
    }
    StoreCommon();
    if (m_var.Type != CSbvExtStdItem::CheckBox)
        StoreUom();
    else
        m_var.SetUom(-1, QString());
    // Reads the "Quantity as Text" box itself and not the variable, so it does not matter that
    // QtyTxt is stored further down.
    StoreMPTko(kEnterTexts[2]);
    switch (m_var.Type) {
    case CSbvExtStdItem::Formula: {
        auto& fmla = static_cast<CSbvExtStdItemFmla&>(m_var);
        fmla.Dec = dec;
        fmla.HideZero = m_hZero->isChecked() ? 1 : 0;
        fmla.QtyTxt = m_qtyTxt->isChecked() ? 1 : 0;
        break;
    }
    case CSbvExtStdItem::Number: {
        auto& num = static_cast<CSbvExtStdItemNum&>(m_var);
        num.Dec = dec;
        // An empty limit must stay empty, because formatting the untouched 0.0 would turn "no
        // limit" into a limit of zero.
        num.Min = minText.isEmpty() ? QString() : FormatExtNum(minValue, dec).trimmed();
        num.Max = maxText.isEmpty() ? QString() : FormatExtNum(maxValue, dec).trimmed();
        // No selection gives -1, which is stored as 0, the "None" entry.
        num.Incr = std::max(0, m_incr->currentIndex());
        break;
    }
    case CSbvExtStdItem::CheckBox: m_var.QtyTxt = m_qtyTxt->isChecked() ? 1 : 0; break;
    default: break;
    }
    // Formulas use HideZero instead. For the others, an empty selection keeps the stored name.
    if (m_var.Type != CSbvExtStdItem::Formula && m_hideVar->currentIndex() >= 0)
        m_var.HideVar = m_hideVar->currentText();
    QDialog::accept();
}

// --- drop-down list ---

CDlgExtStdItemCmbProp::CDlgExtStdItemCmbProp(const QString& stdId, CSbvExtStdItemCmb& var, const QStringList& names,
                                             QWidget* parent)
    : CDlgExtStdItemPropBase(stdId, var, names, parent), m_cmb(var)
{
    setObjectName(QStringLiteral("DlgExtStdItemCmbProp"));
    auto* layout = new QVBoxLayout(this);
    auto* rows = new QHBoxLayout;
    m_root = new CRGuiRoot(this);
    m_root->setObjectName(QString::number(IdcGrid));
    m_root->setMinimumSize(320, 140);
    rows->addWidget(m_root, 1);
    auto* buttons = new QVBoxLayout;
    m_add = ExtDlgButton(this, IdcAdd, QStringLiteral("Add"));
    m_insert = ExtDlgButton(this, IdcInsert, QStringLiteral("Insert"));
    m_delete = ExtDlgButton(this, IdcDelete, QStringLiteral("Delete"));
    m_paste = ExtDlgButton(this, IdcPaste, QStringLiteral("Paste"));
    m_moveUp = ExtDlgButton(this, IdcMoveUp, QStringLiteral("Move Up"));
    m_moveDown = ExtDlgButton(this, IdcMoveDown, QStringLiteral("Move Down"));
    for (QPushButton* b : {m_add, m_insert, m_delete, m_paste, m_moveUp, m_moveDown})
        buttons->addWidget(b);
    buttons->addStretch(1);
    rows->addLayout(buttons);
    layout->addLayout(rows, 1);
    m_ok = AddOkCancelBar(layout, this);
    // Comes after the layout is set and puts the common fields above the rows. No limit or
    // increment controls are made here.
    BuildCommon(false);

    connect(m_add, &QPushButton::clicked, this, [this] { AddRow(false); });
    connect(m_insert, &QPushButton::clicked, this, [this] { AddRow(true); });
    connect(m_delete, &QPushButton::clicked, this, &CDlgExtStdItemCmbProp::DeleteRow);
    connect(m_paste, &QPushButton::clicked, this, &CDlgExtStdItemCmbProp::PasteRows);
    connect(m_moveUp, &QPushButton::clicked, this, [this] { MoveRow(-1); });
    connect(m_moveDown, &QPushButton::clicked, this, [this] { MoveRow(1); });
    // Runs in addition to the handler connected in BuildCommon; both apply the same rule to the
    // total box, so their order does not matter.
    connect(m_lCol, &QCheckBox::clicked, this, [this] { UpdateButtons(); });

    LoadCommon();
    m_qtyTxt->setChecked(var.QtyTxt != 0);
    // The rows are edited in the record manager and return to the variable only through StoreRows
    // in accept(), so a cancel leaves the variable's list unchanged.
    auto records = std::make_unique<CRGuiGRecMgrCmb>();
    records->Load(var);
    m_grid = m_root->AddNew<CRGuiGrid>();
    BuildCmbGrid(*m_grid, std::move(records));
    m_rows = {m_root, m_grid, [this] { return GetRecMgr()->GetRecordCount(); },
              [this](int record) { GetRecMgr()->ScrollToShow(record); }, [this] { UpdateButtons(); }};
    QString widths = QStringLiteral("150;150");
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadStr(kCmbColKey, widths);
    m_grid->SetColumnWidths(widths);
    FillMPTko(kListTexts);
    FillHideVar();
    LoadProjDflt();
    resize(560, 460);
    KeepModalPlace(kCmbPlaceKey, this);
    // Needs the grid, the row helper and the OK button, so it is called once all of them exist.
    UpdateButtons();
    m_root->setFocus();
}

CDlgExtStdItemCmbProp::~CDlgExtStdItemCmbProp() = default;

CRGuiGRecMgrCmb* CDlgExtStdItemCmbProp::GetRecMgr() const
{
    // Null until the constructor has made the grid, which UpdateButtons allows for when it counts
    // the rows.
    return m_grid ? static_cast<CRGuiGRecMgrCmb*>(m_grid->GetRecMgr()) : nullptr;
}

int CDlgExtStdItemCmbProp::FocusRecord() const
{
    return m_grid ? m_rows.FocusRecord() : -1;
}

void CDlgExtStdItemCmbProp::FocusRow(int record, int col)
{
    m_rows.FocusRow(record, col);
}

void CDlgExtStdItemCmbProp::UpdateButtons()
{
    const bool editable = MayEditStdExts();
    const int record = FocusRecord();
    const int count = GetRecMgr() ? GetRecMgr()->GetRecordCount() : 0;
    m_add->setEnabled(editable);
    m_ok->setEnabled(editable);
    m_insert->setEnabled(editable && record >= 0);
    m_delete->setEnabled(editable && record >= 0);
    m_moveUp->setEnabled(editable && record > 0);
    // The test for a focused row is needed here: with no focus and three rows, -1 < 2 would enable
    // the button. For Move Up, record > 0 already covers that case.
    m_moveDown->setEnabled(editable && record >= 0 && record < count - 1);
    m_paste->setEnabled(editable);
    // The same rule as in OnListColClicked, repeated because this method also runs on opening and
    // on focus changes, when no click has applied it.
    if (!m_lCol->isChecked() && m_lColTot->isChecked())
        m_lColTot->setChecked(false);
    m_lColTot->setEnabled(m_lCol->isChecked());
}

void CDlgExtStdItemCmbProp::AddRow(bool insert)
{
    if (!m_root->CanLeave())
        return;
    const int at = insert ? FocusRecord() : -1;
    // The -1 of a missing focus would otherwise be taken as a request to append.
    if (insert && at < 0)
        return;
    FocusRow(GetRecMgr()->InsertRow(at), 0);
}

void CDlgExtStdItemCmbProp::DeleteRow()
{
    m_rows.DeleteFocused();
}

void CDlgExtStdItemCmbProp::MoveRow(int step)
{
    m_rows.MoveFocused(step, [this](int from, int to) { GetRecMgr()->MoveRow(from, to); });
}

// Reads the clipboard in stages: count and check the rows, show the first one and ask, then
// import. The grid is not changed until the user has agreed, and the imported rows are added after
// the existing ones.
void CDlgExtStdItemCmbProp::PasteRows()
{
    if (!m_root->CanLeave())
        return;
    CRCsvClip csv;
    if (!csv.ReadClipboard()) {
        RMessageBox(QStringLiteral("Clipboard doesn't contain any CSV data"), MB_OK, {}, this);
        return;
    }
    int least = 0, most = 0;
    const int rows = csv.CountRows(&least, &most);
    if (rows <= 0) {
        RMessageBox(QStringLiteral("Clipboard data doesn't have any rows"), MB_OK, {}, this);
        return;
    }
    // Comparing the smallest and largest column counts covers all rows at once: rows of 2 and 3
    // columns give 2 and 3 and are refused. The import depends on this, since it reads exactly two
    // fields per row.
    if (least != 2 || most != 2) {
        RMessageBox(QStringLiteral("Clipboard data must have 2 and only 2 columns"), MB_OK, {}, this);
        return;
    }
    // The reading position, moved forward by ReadField from one field to the next.
    qsizetype pos = 0;
    QString desc, val;
    csv.ReadField(pos, desc);
    csv.ReadField(pos, val);
    const QString ask = QString::asprintf(
        "Clipboard contains %d rows.\nThe first row is:\n   Desc:  %s\n   Value: %s\nImport the rows?", rows,
        qUtf8Printable(desc), qUtf8Printable(val));
    if (RMessageBox(ask, MB_YESNO, {}, this) != IDYES)
        return;
    // Back to the start, because the preview has already read the first row and it would otherwise
    // be left out of the import.
    pos = 0;
    int last = -1;
    for (int r = 0; r < rows; ++r) {
        csv.ReadField(pos, desc);
        csv.ReadField(pos, val);
        last = GetRecMgr()->InsertRow(-1);
        GetRecMgr()->SetRow(last, desc, val);
    }
    // The row count was checked to be above zero, so the loop has run and last is the final
    // imported row.
    FocusRow(last, 0);
}

void CDlgExtStdItemCmbProp::accept()
{
    // The grid must let go of the cell being edited before the rows are checked, or the last entry
    // could be missing from them.
    if (!MayEditStdExts() || !m_root->CanLeave())
        return;
    // The rows and the decimals are both checked before anything is written, so a refused OK
    // leaves the variable as it was.
    if (!GetRecMgr()->ValidateRows(this))
        return;
    int dec = 0;
    if (!ReadDec(dec))
        return;
    m_cmb.Dec = dec;
    m_cmb.QtyTxt = m_qtyTxt->isChecked() ? 1 : 0;
    StoreCommon();
    StoreUom();
    StoreMPTko(kListTexts[2]);
    if (m_hideVar->currentIndex() >= 0)
        m_cmb.HideVar = m_hideVar->currentText();
    // Replaces the list held by the variable with the edited rows; up to here they existed only in
    // the grid.
    GetRecMgr()->StoreRows(m_cmb);
    QString widths;
    m_grid->FormatColumnWidths(widths);
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteStr(kCmbColKey, widths);
    QDialog::accept();
}

bool CDlgExtStdItemCmbProp::event(QEvent* e)
{
    if (e->type() == CRGuiNotifyEvent::EventType()) {
        // Moving to another row changes what Insert, Delete and Move may do. Other notifications
        // of this type are consumed without effect.
        if (static_cast<CRGuiNotifyEvent*>(e)->m_nCode == RGuiCode::ListFocus)
            UpdateButtons();
        return true;
    }
    return QDialog::event(e);
}

void CDlgExtStdItemCmbProp::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    m_root->Relayout();
    m_root->Reload(0);
}

// The variable's actual class picks the dialog: a drop-down list needs the one with rows, and the
// other types share the second. The result is true only after OK, which is also the only way the
// dialogs write to the variable.
bool EditVarProps(const QString& stdId, CSbvExtStdItem& var, const QStringList& names, QWidget* parent)
{
    if (auto* cmb = dynamic_cast<CSbvExtStdItemCmb*>(&var)) {
        CDlgExtStdItemCmbProp dlg(stdId, *cmb, names, parent);
        return dlg.exec() == QDialog::Accepted;
    }
    CDlgExtStdItemProp dlg(stdId, var, names, parent);
    return dlg.exec() == QDialog::Accepted;
}
