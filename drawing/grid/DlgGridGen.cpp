// The grid drawing dialog: its lists, the remembered choices, the refresh of sizes and totals,
// the checks of OK, and the generation of the file.
#include "drawing/grid/DlgGridGen.h"

#include "drawing/imaging/TiffWrite.h"
#include "drawing/imaging/WaitCursor.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ValueList.h"
#include "model/projects/SbvProj.h"
#include "standards/dialogs/StdScaleStoreDB.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Runs a modal dialog whose state lives in one set of values, m_vals, mirrored by the widgets. The
// constructor builds the widgets and fills the lists with nothing selected; the first showing
// restores the stored choices. After that each handler copies the widgets into m_vals, and
// UpdateSizes writes the derived texts back, with m_updating set so that its own writes don't
// trigger a handler. OK validates m_vals, asks for a file, stores the choices and generates the
// sheet, in that order. Widgets carry their numeric id as object name, which is how a failed check
// finds the field to focus.
template <class W>
W* Named(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// The number goes into the item's data, so ChosenValue and SelectValue work with values and not
// with list positions.
void FillChoices(QComboBox* combo, std::span<const RGridChoice> list)
{
    for (const RGridChoice& c : list)
        combo->addItem(QString::fromLatin1(c.text), c.value);
}

// The selected item's value, -1 without a selection.
int ChosenValue(const QComboBox* combo) { return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt(); }

// A value missing from the list gives -1 from findData, which clears the selection.
void SelectValue(QComboBox* combo, int value) { combo->setCurrentIndex(combo->findData(value)); }

// Adding the widgets to this layout makes them children of the new row instead of the dialog.
// GetControl still finds them because findChild searches nested children too.
QWidget* Row(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    return row;
}

// Empty without a scale or for an unknown unit, so the labels then show no unit.
QString UnitName(int unitId, bool hasScale)
{
    const RScaleUnit* unit = hasScale ? GetScaleUnit(unitId) : nullptr;
    return unit ? QString::fromLatin1(unit->plural) : QString();
}

}  // namespace

CDlgGridGen::CDlgGridGen(QWidget* parent, int idd, RStdScaleStore* store) : QDialog(parent), m_store(store)
{
    Q_UNUSED(idd);
    if (!m_store) {
        // m_store points to the store in use either way. m_ownStore is filled only here, so a
        // store passed in by the caller is never deleted by the dialog.
        m_ownStore = std::make_unique<CStdScaleStoreDB>();
        m_store = m_ownStore.get();
    }
    setWindowTitle(QStringLiteral("Generate Grid Drawing"));
    m_scale = Named(new QComboBox(this), IdcScale);
    m_size = Named(new QComboBox(this), IdcSize);
    m_width = Named(new QLineEdit(this), IdcCustomWidth);
    m_height = Named(new QLineEdit(this), IdcCustomHeight);
    m_paperUnit = Named(new QLabel(this), IdcPaperUnit);
    m_margin = Named(new QComboBox(this), IdcMargin);
    m_totalWidth = Named(new QLineEdit(this), IdcTotalWidth);
    m_totalHeight = Named(new QLineEdit(this), IdcTotalHeight);
    m_totalUnit = Named(new QLabel(this), IdcTotalUnit);
    m_grid = Named(new QLineEdit(this), IdcGridSize);
    m_gridUnit = Named(new QLabel(this), IdcGridUnit);
    m_style = Named(new QComboBox(this), IdcStyle);
    m_dpi = Named(new QComboBox(this), IdcDpi);
    m_thickness = Named(new QSpinBox(this), IdcThickness);
    m_addToProj = Named(new QCheckBox(QStringLiteral("Add to Current Project"), this), IdcAddToProj);
    m_totalWidth->setReadOnly(true);
    m_totalHeight->setReadOnly(true);
    // The range also clamps what LoadValues sets: a stored 0 becomes 1 and a stored 80 becomes 50.
    m_thickness->setRange(1, 50);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Scale : "), m_scale);
    form->addRow(QStringLiteral("Drawing Size : "), m_size);
    form->addRow(QString(), Row(this, {m_width, new QLabel(QStringLiteral("Wd  x"), this), m_height, m_paperUnit}));
    form->addRow(QStringLiteral("Margin Size : "), m_margin);
    form->addRow(QStringLiteral("Total Size : "),
                 Row(this, {m_totalWidth, new QLabel(QStringLiteral("Wd  x"), this), m_totalHeight, m_totalUnit}));
    form->addRow(QStringLiteral("Grid Square Size : "), Row(this, {m_grid, m_gridUnit}));
    form->addRow(QStringLiteral("Grid Style : "), m_style);
    form->addRow(QStringLiteral("Resolution (DPI) : "), m_dpi);
    form->addRow(QStringLiteral("Line Thickness : "), m_thickness);
    form->addRow(QString(), m_addToProj);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgGridGen::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgGridGen::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Press F1 for Help"), this));
    layout->addWidget(buttons);

    FillLists();
    // QComboBox::activated is sent only when the user picks an item, so filling the lists or
    // setting an index in code doesn't run these handlers.
    connect(m_scale, &QComboBox::activated, this, [this] { OnScaleChosen(); });
    connect(m_size, &QComboBox::activated, this, [this] { OnSizeOrMarginChosen(); });
    connect(m_margin, &QComboBox::activated, this, [this] { OnSizeOrMarginChosen(); });
    // textChanged, unlike activated, is also sent for setText, hence the m_updating test.
    connect(m_grid, &QLineEdit::textChanged, this, [this] {
        if (!m_updating) {
            GetValuesFromControls();
            UpdateSizes();
        }
    });
}

// Defaulted here because the header only forward-declares RStdScaleStore, and the unique_ptr needs
// the complete type to delete it.
CDlgGridGen::~CDlgGridGen() = default;

// Null when no widget has this id.
QWidget* CDlgGridGen::GetControl(int id) const { return findChild<QWidget*>(QString::number(id)); }

void CDlgGridGen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring waits for the first showing because UpdateSizes needs the project, which is set
    // after construction. Later showings keep the current choices.
    if (m_opened)
        return;
    m_opened = true;
    LoadValues();
    UpdateSizes();
    m_scale->setFocus();
}

void CDlgGridGen::FillLists()
{
    FillScales();
    for (const RGridSheetSize& size : GridSheetSizes())
        m_size->addItem(QString::fromLatin1(size.text));
    FillChoices(m_margin, GridMargins());
    FillChoices(m_style, GridStyles());
    FillChoices(m_dpi, GridResolutions());
    // Qt selects the first item added to an empty combo box. Clearing that lets ValidateGrid tell
    // a missing choice from a made one.
    for (QComboBox* combo : {m_scale, m_size, m_margin, m_style, m_dpi})
        combo->setCurrentIndex(-1);
}

void CDlgGridGen::FillScales()
{
    m_scale->clear();
    m_scale->addItems(m_store->ListStdScaleDescs());
}

// Reads the items in exactly the order SaveValues writes them, with pos moving along the text. A
// change to one method needs the same change in the other.
void CDlgGridGen::LoadValues()
{
    QString text;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadStr(RPref::DlgGridGenVal, text);
    qsizetype pos = 0;
    const QString desc = ReadListStr(text, pos);
    if (!desc.isEmpty()) {
        // The first entry beginning with the stored description is selected. The scale itself is
        // loaded afresh from the store, as only its description was kept.
        for (int n = 0; n < m_scale->count(); ++n) {
            if (m_scale->itemText(n).startsWith(desc)) {
                m_scale->setCurrentIndex(n);
                CRScale scale;
                if (m_store->LoadStdScale(m_scale->itemText(n), scale, nullptr))
                    m_vals.scale = scale;
                break;
            }
        }
    }
    // Nothing follows the description, as when nothing was stored yet, so the initial values stay.
    if (pos >= text.size())
        return;
    const int size = ReadListInt(text, pos);
    // An index outside the list is no selection.
    m_vals.sizeIndex = size >= 0 && size <= kGridCustomSize ? size : -1;
    // The two custom texts are present only for the custom size; reading them for another size
    // would shift all later items.
    if (m_vals.sizeIndex == kGridCustomSize) {
        m_vals.customWidth = ReadListStr(text, pos);
        m_vals.customHeight = ReadListStr(text, pos);
    }
    const int margin = ReadListInt(text, pos);
    m_vals.gridSize = ReadListStr(text, pos);
    const int style = ReadListInt(text, pos);
    const int dpi = ReadListInt(text, pos);
    const int thickness = ReadListInt(text, pos);
    m_vals.addToProj = ReadListInt(text, pos) != 0 ? 1 : 0;
    // Without the guard, setting the grid text would run the handler, which would read the still
    // unfilled custom size fields and the unticked project box over the values just loaded.
    m_updating = true;
    m_size->setCurrentIndex(m_vals.sizeIndex);
    SelectValue(m_margin, margin);
    SelectValue(m_style, style);
    SelectValue(m_dpi, dpi);
    m_thickness->setValue(thickness);
    m_grid->setText(m_vals.gridSize);
    m_updating = false;
    // Read back from the widgets, so a stored value that is no longer listed becomes -1 and the
    // thickness is the clamped one.
    m_vals.margin = ChosenValue(m_margin);
    m_vals.style = ChosenValue(m_style);
    m_vals.dpi = ChosenValue(m_dpi);
    m_vals.thickness = m_thickness->value();
}

// Writes the counterpart of LoadValues; the custom width and height are included only for the
// custom size.
void CDlgGridGen::SaveValues() const
{
    QString text;
    AppendListStr(text, m_vals.HasScale() ? m_vals.scale.Desc : QString());
    AppendListInt(text, m_vals.sizeIndex);
    if (m_vals.sizeIndex == kGridCustomSize) {
        AppendListStr(text, m_vals.customWidth);
        AppendListStr(text, m_vals.customHeight);
    }
    AppendListInt(text, m_vals.margin);
    AppendListStr(text, m_vals.gridSize);
    AppendListInt(text, m_vals.style);
    AppendListInt(text, m_vals.dpi);
    AppendListInt(text, m_vals.thickness);
    AppendListInt(text, m_vals.addToProj ? 1 : 0);
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteStr(RPref::DlgGridGenVal, text);
}

// The scale isn't read here: it comes from the store, in LoadValues and OnScaleChosen.
void CDlgGridGen::GetValuesFromControls()
{
    m_vals.sizeIndex = m_size->currentIndex();
    // For a listed size the two fields show that sheet's measures, which must not replace the
    // custom texts.
    if (m_vals.sizeIndex == kGridCustomSize) {
        m_vals.customWidth = m_width->text();
        m_vals.customHeight = m_height->text();
    }
    m_vals.margin = ChosenValue(m_margin);
    m_vals.gridSize = m_grid->text().trimmed();
    m_vals.style = ChosenValue(m_style);
    m_vals.dpi = ChosenValue(m_dpi);
    m_vals.thickness = m_thickness->value();
    // Without a project the choice is forced to 0, whatever the box shows.
    m_vals.addToProj = m_proj && m_addToProj->isChecked() ? 1 : 0;
}

// Shows m_vals and what follows from it. Handlers must call GetValuesFromControls first, or input
// not yet copied is overwritten here.
void CDlgGridGen::UpdateSizes()
{
    const RGridSizeTexts texts = CalcGridSizes(m_vals);
    const bool hasScale = m_vals.HasScale();
    m_updating = true;
    // Without a scale CalcGridSizes returns empty texts, and writing them would wipe the size
    // fields.
    if (hasScale) {
        m_width->setText(texts.width);
        m_height->setText(texts.height);
    }
    m_totalWidth->setText(texts.totalWidth);
    m_totalHeight->setText(texts.totalHeight);
    m_size->setEnabled(hasScale);
    m_width->setReadOnly(!texts.customEditable);
    m_height->setReadOnly(!texts.customEditable);
    m_paperUnit->setText(QStringLiteral("Ht  %1").arg(UnitName(m_vals.scale.DwgUom, hasScale)));
    m_gridUnit->setText(UnitName(m_vals.scale.ActUom, hasScale));
    m_totalUnit->setText(QStringLiteral("Ht  %1").arg(UnitName(m_vals.scale.ActUom, hasScale)));
    m_addToProj->setEnabled(m_proj != nullptr);
    m_addToProj->setChecked(m_proj && m_vals.addToProj);
    m_updating = false;
}

void CDlgGridGen::OnScaleChosen()
{
    // Taken before anything else so that UpdateSizes below doesn't undo other edits.
    GetValuesFromControls();
    const QString desc = m_scale->currentText();
    CRScale scale;
    if (!m_store->LoadStdScale(desc, scale, nullptr)) {
        RMessageBox(QString::asprintf("Standard scale \"%s\" has been deleted by another user", desc.toUtf8().constData()),
                    MB_OK | MB_ICONEXCLAMATION, {}, this);
        // The earlier scale is dropped too; otherwise the values would keep a scale that the
        // refilled list no longer shows as selected.
        m_vals.scale = CRScale();
        FillScales();
        m_scale->setCurrentIndex(-1);
    } else {
        m_vals.scale = scale;
    }
    UpdateSizes();
}

// Going from "A - Landscape" to "Custom" leaves 11.0 and 8.5 in the fields, now editable. This
// works because the fields are read before UpdateSizes rewrites them.
void CDlgGridGen::OnSizeOrMarginChosen()
{
    GetValuesFromControls();
    if (m_vals.sizeIndex == kGridCustomSize) {
        // The custom fields start from what they showed for the size before.
        m_vals.customWidth = m_width->text();
        m_vals.customHeight = m_height->text();
    }
    UpdateSizes();
}

// Starts in the project's folder if the file is to be added to it, otherwise in the project
// directory from the preferences.
QString CDlgGridGen::AskOutputFile() const
{
    QString folder;
    if (m_vals.addToProj && m_proj)
        folder = m_proj->Folder;
    else if (CSbvPrefs* prefs = GetAppPrefs())
        folder = prefs->GetProjectDir();
    // The parent must be a non-const widget, while this method is const.
    QFileDialog files(const_cast<CDlgGridGen*>(this), QStringLiteral("Generated Grid Filename..."), folder,
                      QStringLiteral("TIFF Files (*.tif *.tiff);;All files (*)"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets one: "site" becomes "site.tif".
    files.setDefaultSuffix(QStringLiteral("tif"));
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty())
        return {};
    return files.selectedFiles().front();
}

// Returning without calling QDialog::accept keeps the dialog open, which happens after a failed
// check and a cancelled prompt. Once a path is chosen the dialog closes even if the generation
// fails.
void CDlgGridGen::accept()
{
    GetValuesFromControls();
    const RGridCheck check = ValidateGrid(m_vals);
    if (!check.Passed()) {
        RMessageBox(check.message, MB_OK | MB_ICONEXCLAMATION, {}, this);
        // The ids in RGridCheck have the same numbers as the Idc values of this dialog.
        if (QWidget* field = GetControl(check.focusId))
            field->setFocus();
        return;
    }
    const QString path = AskOutputFile();
    if (path.isEmpty())
        return;
    m_outFile = path;
    // Stored before generating, so the choices are remembered even when the file can't be made.
    SaveValues();
    Generate();
    QDialog::accept();
}

// Relies on the paper size and grid size in numbers that ValidateGrid put into m_vals.
void CDlgGridGen::Generate()
{
    bool written = false;
    {
        // The block ends the life of this object once the file is written, before the closing
        // message is shown.
        CRWaitCursor wait;
        const QImage sheet = MakeGridSheet(m_vals);
        if (sheet.isNull()) {
            RMessageBox(QString::asprintf("Generation failed.  Unable to create %d by %d bitmap.",
                                          GridBitmapExtent(m_vals.paperWidth, m_vals.dpi),
                                          GridBitmapExtent(m_vals.paperHeight, m_vals.dpi)),
                        MB_OK | MB_ICONEXCLAMATION, {}, this);
            // Clearing the flag here and after a failed write keeps the caller from adding a file
            // that wasn't completed.
            m_vals.addToProj = 0;
            return;
        }
        written = WriteMonoBitmapTiff(m_outFile, sheet, m_vals.dpi, m_vals.dpi);
    }
    if (written) {
        RMessageBox(QStringLiteral("Generation Complete"), MB_OK | MB_ICONINFORMATION, {}, this);
        return;
    }
    RMessageBox(QString::asprintf("Generation failed.  Unable to write to file:\n    %s", m_outFile.toUtf8().constData()),
                MB_OK | MB_ICONEXCLAMATION, {}, this);
    m_vals.addToProj = 0;
}
