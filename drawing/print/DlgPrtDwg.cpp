// The drawing print layout dialog.
#include "drawing/print/DlgPrtDwg.h"

#include "drawing/print/PrtDlgParts.h"
#include "drawing/print/PrtLayoutDwg.h"
#include "drawing/print/WndDwgPrtPrvw.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ValueList.h"
#include "foundation/widgets/PrinterOrient.h"
#include "foundation/widgets/PrtDlgInit.h"
#include "foundation/widgets/PrtGlobal.h"
#include "model/drawing/SorbelDwg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Edits a drawing print layout in place, together with the orientation and setup of the printer.
// SetLayout must come before the dialog is shown, since the setup in OnInitDialog waits for a
// layout. Most changes write one field and call Recompute, which computes the sheets, then brings
// the controls into line and then redraws the preview. The layout is therefore changed while the
// dialog is open; accept() checks the percentage, stores the choices as preferences and computes a
// last time.
const QString kPercentRange = QStringLiteral("Percentage of original scale must be 10% to 500%");

// Both ends are allowed: 10 and 500 pass, 9 and 501 do not. The -1 that TypedPercent gives for
// unusable text fails as well.
bool InRange(int percent) { return percent >= 10 && percent <= 500; }

// A sheet upright or lying, as the orientation buttons show it.
QIcon PageIcon(bool landscape)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    // The pen adds a pixel to the right and below, so the lying sheet covers columns 1 to 15 and
    // rows 4 to 13 and still fits the 16 by 16 icon.
    p.drawRect(landscape ? QRect(1, 4, 14, 9) : QRect(4, 1, 9, 14));
    return QIcon(pixmap);
}

// The id serves both as object name and as the button's number in the group, which the click
// handlers turn into a layout value. The radio gets its parent from the layout it is put in.
QRadioButton* AddRadio(QButtonGroup* group, QBoxLayout* layout, int id, const char* text)
{
    auto* radio = new QRadioButton(QString::fromLatin1(text));
    radio->setObjectName(QString::number(id));
    group->addButton(radio, id);
    layout->addWidget(radio);
    return radio;
}

}  // namespace

CDlgPrtDwg::CDlgPrtDwg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(Idd));
    setWindowTitle(QStringLiteral("Drawing Print Layout"));
    setSizeGripEnabled(true);

    auto* controls = new QVBoxLayout;
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(new QLabel(QStringLiteral("Printer:"), this));
    m_printerText = new QLineEdit(this);
    m_printerText->setObjectName(QString::number(IdcPrinter));
    m_printerText->setReadOnly(true);
    m_printerText->setMinimumWidth(220);
    printerRow->addWidget(m_printerText, 1);
    m_browse = new QPushButton(QStringLiteral("Browse..."), this);
    m_browse->setObjectName(QString::number(IdcBrowse));
    printerRow->addWidget(m_browse);
    controls->addLayout(printerRow);

    auto* paperRow = new QHBoxLayout;
    m_portrait = new QToolButton(this);
    m_portrait->setObjectName(QString::number(IdcPortrait));
    m_landscape = new QToolButton(this);
    m_landscape->setObjectName(QString::number(IdcLandscape));
    for (auto [button, text, landscape] : {std::tuple{m_portrait, "Portrait", false}, {m_landscape, "Landscape", true}}) {
        button->setText(QString::fromLatin1(text));
        button->setIcon(PageIcon(landscape));
        button->setIconSize(QSize(16, 16));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        paperRow->addWidget(button);
    }
    paperRow->addWidget(new QLabel(QStringLiteral("Paper:"), this));
    m_paperText = new QLineEdit(this);
    m_paperText->setObjectName(QString::number(IdcPaper));
    m_paperText->setReadOnly(true);
    m_paperText->setMinimumWidth(150);
    paperRow->addWidget(m_paperText, 1);
    controls->addLayout(paperRow);

    auto* areaBox = new QGroupBox(this);
    auto* areaLayout = new QVBoxLayout(areaBox);
    m_area = new QButtonGroup(this);
    m_entire = AddRadio(m_area, areaLayout, IdcEntire, "Print Entire Image");
    // The bare label is kept because OnInitDialog adds the page size to it in brackets.
    m_entireText = m_entire->text();
    m_view = AddRadio(m_area, areaLayout, IdcView, "Print Current View");
    controls->addWidget(areaBox);

    auto* scaleBox = new QGroupBox(this);
    auto* scaleLayout = new QVBoxLayout(scaleBox);
    m_scaling = new QButtonGroup(this);
    AddRadio(m_scaling, scaleLayout, IdcOriginal, "Match Original Scale");
    AddRadio(m_scaling, scaleLayout, IdcFit, "Fit to Page");
    auto* percentRow = new QHBoxLayout;
    AddRadio(m_scaling, percentRow, IdcPercentScale, "Percent of Scale");
    m_percent = new QLineEdit(this);
    m_percent->setObjectName(QString::number(IdcPercent));
    // This mainly keeps letters out. The limits of 10 and 500 are applied by the edit handler and
    // by CheckPercent.
    m_percent->setValidator(new QIntValidator(0, 99999, m_percent));
    m_percent->setMaximumWidth(60);
    percentRow->addWidget(m_percent);
    percentRow->addWidget(new QLabel(QStringLiteral("%"), this));
    percentRow->addStretch();
    scaleLayout->addLayout(percentRow);
    controls->addWidget(scaleBox);

    auto* trims = new QGridLayout;
    // The position in the list is the value stored in the layout: None is 0, Left 1, Right 2 and
    // Both 3. Changing the order would change the meaning of stored values; the same holds for the
    // other two lists.
    m_trimX = MakeDropList(this, IdcTrimX, {"None", "Left", "Right", "Both"});
    m_trimY = MakeDropList(this, IdcTrimY, {"None", "Top", "Bottom", "Both"});
    trims->addWidget(new QLabel(QStringLiteral("Left/Right Trim:"), this), 0, 0);
    trims->addWidget(m_trimX, 0, 1);
    trims->addWidget(new QLabel(QStringLiteral("Top/Bottom Trim:"), this), 1, 0);
    trims->addWidget(m_trimY, 1, 1);
    controls->addLayout(trims);

    auto* seqBox = new QGroupBox(this);
    auto* seqLayout = new QVBoxLayout(seqBox);
    m_sequence = new QButtonGroup(this);
    AddRadio(m_sequence, seqLayout, IdcAcrossDown, "Print Across, then Down");
    AddRadio(m_sequence, seqLayout, IdcDownAcross, "Print Down, then Across");
    controls->addWidget(seqBox);
    controls->addStretch();

    m_previewArea = new QWidget(this);
    m_previewArea->setObjectName(QString::number(IdcPreview));
    m_previewArea->setMinimumSize(240, 240);
    m_preview = new CWndDwgPrtPrvw(m_previewArea);

    auto* top = new QHBoxLayout;
    top->addLayout(controls);
    top->addWidget(m_previewArea, 1);

    auto* warnRow = new QHBoxLayout;
    auto* warnLabel = new QLabel(QStringLiteral("Scale Warning:"), this);
    warnLabel->setObjectName(QStringLiteral("1463"));
    warnRow->addWidget(warnLabel);
    m_warn = MakeDropList(this, IdcWarn, {"None", "Display Over Drawing", "Display Below Drawing"});
    warnRow->addWidget(m_warn);
    warnRow->addStretch();
    m_annoOnly = new QCheckBox(QStringLiteral("Print Measurements and Annotations Only, not Drawing"), this);
    m_annoOnly->setObjectName(QString::number(IdcAnnoOnly));
    m_bypass = new QCheckBox(QStringLiteral("Bypass Printer Driver (not recommended)"), this);
    m_bypass->setObjectName(QString::number(IdcBypass));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QHBoxLayout* bottom = MakeHelpRow(this, buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(warnRow);
    layout->addWidget(m_annoOnly);
    layout->addWidget(m_bypass);
    layout->addLayout(bottom);

    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgPrtDwg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgPrtDwg::reject);
    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_portrait, &QToolButton::clicked, this, [this] { OnOrientation(false); });
    connect(m_landscape, &QToolButton::clicked, this, [this] { OnOrientation(true); });
    connect(m_area, &QButtonGroup::idClicked, this, [this](int id) {
        // Without a view in the layout the choice is refused, just as UpdateControls disables the
        // button.
        if (!m_layout || (id == IdcView && !m_layout->m_bHasView))
            return;
        m_layout->m_nArea = id == IdcView ? CSbvPrtLayoutDwg::AreaView : CSbvPrtLayoutDwg::AreaEntire;
        Recompute();
    });
    connect(m_scaling, &QButtonGroup::idClicked, this, [this](int id) {
        if (!m_layout)
            return;
        // The three ids must run on from IdcOriginal in the order of the layout's scaling values.
        // UpdateControls adds IdcOriginal again to find the button.
        m_layout->m_nScaling = id - IdcOriginal;
        Recompute();
    });
    connect(m_sequence, &QButtonGroup::idClicked, this, [this](int id) {
        if (!m_layout)
            return;
        // The sheets stay what they are; only their numbers change.
        m_layout->m_nSequence = id - IdcAcrossDown;
        m_preview->update();
    });
    // One handler serves the three lists; the member pointer says which field of the layout each
    // list sets.
    for (auto [combo, field] : {std::pair{m_warn, &CSbvPrtLayoutDwg::m_nWarnMode},
                                std::pair{m_trimX, &CSbvPrtLayoutDwg::m_nTrimX},
                                std::pair{m_trimY, &CSbvPrtLayoutDwg::m_nTrimY}}) {
        // The signal comes only from a choice by the user. The m_inUpdate test also keeps out
        // anything set off while UpdateControls fills the lists.
        connect(combo, &QComboBox::activated, this, [this, combo, field](int index) {
            if (!m_layout || m_inUpdate || index < 0)
                return;
            (*m_layout).*field = index;
            Recompute();
        });
    }
    connect(m_percent, &QLineEdit::textEdited, this, [this] {
        // Taken silently while it is in range; the rest waits for the focus to leave.
        const int percent = TypedPercent();
        // Typing 150 passes through 1, which is ignored, then 15 and 150, which are both taken and
        // computed.
        if (!m_layout || !InRange(percent))
            return;
        m_layout->m_nPercent = percent;
        Recompute();
    });
    m_percent->installEventFilter(this);
    // Only the flag is stored and the controls refreshed; the sheets are not computed here, but
    // accept() does so before closing.
    connect(m_annoOnly, &QCheckBox::clicked, this, [this](bool on) {
        if (m_layout)
            m_layout->m_bAnnoOnly = on ? 1 : 0;
        UpdateControls();
    });
    connect(m_bypass, &QCheckBox::clicked, this, [this](bool on) {
        if (m_layout)
            m_layout->m_bBypass = on ? 1 : 0;
        UpdateControls();
    });
}

CDlgPrtDwg::~CDlgPrtDwg() = default;

void CDlgPrtDwg::SetLayout(CSbvPrtLayoutDwg* layout)
{
    // Only the pointer is kept, here and in the preview, so the layout must stay alive while the
    // dialog uses it.
    m_layout = layout;
    m_preview->SetLayout(layout);
}

int CDlgPrtDwg::exec()
{
    // Fills the controls before the window appears. The call in showEvent serves a dialog opened
    // without exec() and does nothing if this one has done the work.
    OnInitDialog();
    return QDialog::exec();
}

void CDlgPrtDwg::showEvent(QShowEvent* event)
{
    OnInitDialog();
    QDialog::showEvent(event);
    // Needed on later shows too, when OnInitDialog returns at once.
    m_preview->UpdateLayout();
}

void CDlgPrtDwg::OnInitDialog()
{
    // The flag stays false while there is no layout, so a later show can still do the setup.
    if (m_initDone || !m_layout)
        return;
    m_initDone = true;
    CSbvPrefs* prefs = GetAppPrefs();
    QString last;
    // The stored list holds area, scaling, percentage and orientation, in the order accept()
    // writes them.
    if (prefs && prefs->ReadStr(RPref::DlgPrtDwg, last)) {
        qsizetype pos = 0;
        m_layout->m_nArea = ReadListInt(last, pos);
        m_layout->m_nScaling = ReadListInt(last, pos);
        m_layout->m_nPercent = ReadListInt(last, pos);
        // The last drawing may have had a view where this one has none; the whole image is taken
        // then.
        if (m_layout->m_nArea != CSbvPrtLayoutDwg::AreaEntire && !m_layout->m_bHasView)
            m_layout->m_nArea = CSbvPrtLayoutDwg::AreaEntire;
        if (m_layout->m_nScaling < 0 || m_layout->m_nScaling > CSbvPrtLayoutDwg::ScalePercent)
            m_layout->m_nScaling = CSbvPrtLayoutDwg::ScaleOriginal;
        // A stored 0 or 700 becomes 100.
        if (!InRange(m_layout->m_nPercent))
            m_layout->m_nPercent = 100;
        // The orientation is applied only if the list goes on after the percentage; otherwise the
        // printer keeps its own. It must be set before SetDeviceFromDC, so that the layout takes
        // over the paper as turned.
        if (m_printer && pos < last.size())
            SetPrinterOrientation(m_printer, ReadListFlag(last, pos));
    }
    if (m_printer) {
        m_layout->SetDeviceFromDC(*m_printer);
        // The driver bypass is stored per printer, under a name that contains the device name.
        // Without preferences it is off.
        int skip = 0;
        if (prefs)
            prefs->ReadBool(FormatPrefName(RPref::Print_SkipDrvr_X, PrinterDeviceName(*m_printer)), skip);
        m_layout->m_bBypass = skip ? 1 : 0;
    }
    // Has to precede UpdateControls, which goes by the number of sheets across and down.
    m_layout->Compute();
    ReadPrinterTexts();
    if (const CSorbelDwg* dwg = m_layout->GetDwg())
        m_entire->setText(QStringLiteral("%1 (%2)").arg(m_entireText, dwg->GetPageSizeText()));
    UpdateControls();
    m_preview->UpdateLayout();
}

void CDlgPrtDwg::ReadPrinterTexts()
{
    if (!m_printer)
        return;
    m_printerText->setText(PrinterDescription(*m_printer));
    m_paperText->setText(CRPrtGlobal::DevModeOf(*m_printer).GetPaperName());
}

void CDlgPrtDwg::UpdateControls()
{
    if (!m_layout)
        return;
    const CSbvPrtLayoutDwg& l = *m_layout;
    // Tells the list handlers that the changes below come from the layout and not from the user.
    m_inUpdate = true;
    m_view->setEnabled(l.m_bHasView != 0);
    m_percent->setEnabled(l.m_nScaling == CSbvPrtLayoutDwg::ScalePercent);
    // A trim concerns the edges between sheets, so it needs more than one sheet in that direction.
    m_trimX->setEnabled(l.m_nAcross > 1);
    m_trimY->setEnabled(l.m_nDown > 1);
    // The order matters only from two by two sheets on: three across and one down are numbered the
    // same either way.
    const bool both = l.m_nAcross >= 2 && l.m_nDown >= 2;
    for (QAbstractButton* radio : m_sequence->buttons())
        radio->setEnabled(both);
    // button() gives null for an id outside the group, so an unexpected value leaves the selection
    // alone.
    if (QAbstractButton* b = m_sequence->button(IdcAcrossDown + l.m_nSequence))
        b->setChecked(true);
    if (QAbstractButton* b = m_scaling->button(IdcOriginal + l.m_nScaling))
        b->setChecked(true);
    if (QAbstractButton* b = m_area->button(l.m_nArea == CSbvPrtLayoutDwg::AreaView ? IdcView : IdcEntire))
        b->setChecked(true);
    // Unfinished input is left as typed: with 100 in the layout, a 5 in the focused field stays.
    // If the typed number equals the stored one it is rewritten, so 050 becomes 50. setText does
    // not emit textEdited, so this does not start another round.
    if (!m_percent->hasFocus() || TypedPercent() == l.m_nPercent)
        m_percent->setText(QString::number(l.m_nPercent));
    m_trimX->setCurrentIndex(l.m_nTrimX);
    m_trimY->setCurrentIndex(l.m_nTrimY);
    m_warn->setCurrentIndex(l.m_nWarnMode);
    m_bypass->setChecked(l.m_bBypass != 0);
    m_annoOnly->setChecked(l.m_bAnnoOnly != 0);
    BOOL landscape = FALSE;
    // If the orientation cannot be read, neither button is shown as pressed.
    const bool known = GetPrinterOrientation(m_printer, &landscape) != 0;
    m_landscape->setChecked(known && landscape);
    m_portrait->setChecked(known && !landscape);
    m_inUpdate = false;
}

void CDlgPrtDwg::Recompute()
{
    if (!m_layout)
        return;
    // The order counts: the controls and the preview both show results of this computation.
    m_layout->Compute();
    UpdateControls();
    m_preview->UpdateLayout();
    update();
}

void CDlgPrtDwg::OnOrientation(bool landscape)
{
    if (m_printer && m_layout) {
        // The printer is turned first, then the layout reads the device again, and only then can
        // the paper text and the sheets be right.
        SetPrinterOrientation(m_printer, landscape);
        m_layout->SetDeviceFromDC(*m_printer);
        ReadPrinterTexts();
    }
    // Also runs without a printer, because the click has toggled a button that UpdateControls must
    // set again.
    Recompute();
}

void CDlgPrtDwg::OnBrowse()
{
    if (!m_printer || !m_layout)
        return;
    // The texts and the bypass flag are renewed only if the setup reports success, since another
    // printer brings its own stored flag.
    if (RunPrintSetup(*m_printer, this)) {
        ReadPrinterTexts();
        int skip = 0;
        if (CSbvPrefs* prefs = GetAppPrefs())
            prefs->ReadBool(FormatPrefName(RPref::Print_SkipDrvr_X, PrinterDeviceName(*m_printer)), skip);
        m_layout->m_bBypass = skip ? 1 : 0;
    }
    // Done whatever the setup returned, so the layout is computed from the printer as it now
    // stands.
    m_layout->SetDeviceFromDC(*m_printer);
    Recompute();
}

int CDlgPrtDwg::TypedPercent() const
{
    bool ok = false;
    const int value = m_percent->text().trimmed().toInt(&ok);
    // Empty text, or a number too large for an int, gives -1, which InRange rejects.
    return ok ? value : -1;
}

bool CDlgPrtDwg::eventFilter(QObject* watched, QEvent* event)
{
    // The field is enabled only for scaling by percent; with another scaling its content does not
    // matter and is not checked.
    if (watched == m_percent && event->type() == QEvent::FocusOut && m_percent->isEnabled()) {
        // Checked once the focus has moved: a click on OK checks the value itself, and one
        // message is enough.
        const int checks = m_checks;
        // If m_checks was 4 when the focus left and is 5 now, another check has run in between and
        // this one is dropped. Passing this as the context cancels the call if the dialog is
        // destroyed first.
        QTimer::singleShot(0, this, [this, checks] {
            if (checks == m_checks && isVisible() && m_percent->isEnabled())
                CheckPercent();
        });
    }
    // The event is only watched, so the field still handles its loss of focus.
    return QDialog::eventFilter(watched, event);
}

bool CDlgPrtDwg::CheckPercent()
{
    // Counted even when the value is good, so that any delayed check still waiting knows it is out
    // of date.
    ++m_checks;
    if (InRange(TypedPercent()))
        return true;
    RMessageBox(kPercentRange, MB_OK | MB_ICONEXCLAMATION, {}, this);
    // Puts the user back in the field with the text selected, ready to be typed over.
    m_percent->setFocus();
    m_percent->selectAll();
    return false;
}

void CDlgPrtDwg::accept()
{
    if (!m_layout) {
        QDialog::accept();
        return;
    }
    // A bad percentage keeps the dialog open, with nothing stored yet.
    if (m_percent->isEnabled() && !CheckPercent())
        return;
    if (m_percent->isEnabled())
        m_layout->m_nPercent = TypedPercent();
    if (CSbvPrefs* prefs = GetAppPrefs()) {
        QString value;
        // OnInitDialog reads the values back in this order, so both places must change together.
        // The orientation stays last because the reader treats it as optional.
        AppendListInt(value, m_layout->m_nArea);
        AppendListInt(value, m_layout->m_nScaling);
        AppendListInt(value, m_layout->m_nPercent);
        BOOL landscape = FALSE;
        // An orientation that cannot be read is stored as not landscape.
        AppendListFlag(value, GetPrinterOrientation(m_printer, &landscape) && landscape);
        prefs->WriteStr(RPref::DlgPrtDwg, value);
        if (m_printer)
            prefs->WriteInt(FormatPrefName(RPref::Print_SkipDrvr_X, PrinterDeviceName(*m_printer)), m_layout->m_bBypass);
    }
    // Leaves the caller a layout whose results match its final fields, including flags changed
    // without a Recompute.
    m_layout->Compute();
    QDialog::accept();
}
