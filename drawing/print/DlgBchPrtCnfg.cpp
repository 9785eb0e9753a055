// The batch-print configuration dialog.
#include "drawing/print/DlgBchPrtCnfg.h"

#include "drawing/print/BchPrtInfo.h"
#include "drawing/print/BchPrtMgr.h"
#include "drawing/print/PrtDlgParts.h"
#include "drawing/print/PrtLayoutDwg.h"
#include "drawing/print/WndDwgPrtPrvw.h"
#include "foundation/MsgBox.h"
#include "model/drawing/SorbelDwg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Both ends count: 5 and 500 pass, 4 and 501 do not. The percent handler and Validate share this
// test, so what the preview takes and what OK accepts cannot drift apart.
bool InRange(int percent) { return percent >= 5 && percent <= 500; }

// Typing may go anywhere (OK judges the value); the arrows stay within 5 to 500.
class RPercentSpin : public QSpinBox {
public:
    explicit RPercentSpin(QWidget* parent) : QSpinBox(parent)
    {
        // The range is wider than the valid one on purpose: a typed 900 stays in the box for
        // Validate to refuse, where a range of 5 to 500 would keep it from being typed at all.
        setRange(0, 99999);
        setAccelerated(true);
    }
    // The sum is clamped, not the step: 498 plus 10 gives 500, and one step down from a typed 2000
    // also lands on 500.
    void stepBy(int steps) override { setValue(std::clamp(value() + steps, 5, 500)); }

protected:
    // Follows the same limits as stepBy. At 500 only the down arrow works, at 5 only the up arrow;
    // a typed 2000 can only step down and a typed 0 only up.
    StepEnabled stepEnabled() const override
    {
        StepEnabled on = StepNone;
        if (value() < 500)
            on |= StepUpEnabled;
        if (value() > 5)
            on |= StepDownEnabled;
        return on;
    }
};

QLineEdit* MakeText(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

// Builds the controls and connections only. Their values come later, in OnInitDialog, so that
// SetCnfg and SetPreviewJob can be called in between; until then the change handlers ignore what
// they get.
CDlgBchPrtCnfg::CDlgBchPrtCnfg(QWidget* parent)
    : QDialog(parent), m_cnfg(std::make_unique<CSbvBchPrtInfo>()), m_layout(std::make_unique<CSbvPrtLayoutDwg>())
{
    setObjectName(QString::number(Idd));
    setWindowTitle(QStringLiteral("Printer Configuration Dialog"));
    setSizeGripEnabled(true);

    m_printerText = MakeText(this, IdcPrinter);
    m_paperText = MakeText(this, IdcPaper);
    m_dwgSize = MakeText(this, IdcDwgSize);
    auto* printerBtn = new QPushButton(QStringLiteral("Printer..."), this);
    printerBtn->setObjectName(QString::number(IdcPrinterBtn));
    // In this and the following lists the index of an entry is the number stored in the
    // configuration, so reordering or inserting entries changes what existing configurations mean.
    m_orient = MakeDropList(this, IdcOrient, {"Orient Automatically", "Landscape", "Portrait"});
    m_scaling = MakeDropList(this, IdcScaling, {"Original Scale", "Fit to Page", "Percent of Original"});
    m_warn = MakeDropList(this, IdcWarn, {"None", "Display Over Drawing", "Display Below Drawing"});
    m_sequence = MakeDropList(this, IdcSequence, {"Across then Down", "Down then Across"});
    m_trimX = MakeDropList(this, IdcTrimX, {"None", "Left", "Right", "Both"});
    m_trimY = MakeDropList(this, IdcTrimY, {"None", "Top", "Bottom", "Both"});
    m_percent = new RPercentSpin(this);
    m_percent->setObjectName(QString::number(IdcPercent));
    m_bypass = new QCheckBox(QStringLiteral("Bypass Printer Driver (not recommended)"), this);
    m_bypass->setObjectName(QString::number(IdcBypass));

    auto* grid = new QGridLayout;
    int row = 0;
    // Takes the row counter by reference and moves it on, so the calls must stay in display order.
    // The scaling and bypass rows below bypass this helper and advance the counter themselves.
    auto addRow = [&](const char* label, QWidget* field, QWidget* extra = nullptr) {
        grid->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
        grid->addWidget(field, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    addRow("Printer :", m_printerText, printerBtn);
    addRow("Paper Size :", m_paperText);
    addRow("Drawing Size :", m_dwgSize);
    addRow("Orientation :", m_orient);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(m_scaling, 1);
    scaleRow->addWidget(m_percent);
    scaleRow->addWidget(new QLabel(QStringLiteral("%"), this));
    grid->addWidget(new QLabel(QStringLiteral("Scaling :"), this), row, 0);
    grid->addLayout(scaleRow, row++, 1, 1, 2);
    addRow("Scale Warning :", m_warn);
    addRow("Page Sequence :", m_sequence);
    addRow("Left/Right Trim :", m_trimX);
    addRow("Top/Bottom Trim :", m_trimY);
    grid->addWidget(m_bypass, row++, 0, 1, 3);
    // The counter now stands one past the bypass row (10, with rows 0 to 9 filled), so this empty
    // row takes the spare height and the fields stay together at the top.
    grid->setRowStretch(row, 1);

    m_previewArea = new QWidget(this);
    m_previewArea->setObjectName(QString::number(IdcPreview));
    m_previewArea->setMinimumSize(220, 220);

    auto* top = new QHBoxLayout;
    top->addLayout(grid);
    top->addWidget(m_previewArea, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QHBoxLayout* bottom = MakeHelpRow(this, buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgBchPrtCnfg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgBchPrtCnfg::reject);
    connect(printerBtn, &QPushButton::clicked, this, [this] { OnPrinter(); });
    connect(m_orient, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || !m_initDone)
            return;
        // Orientation is not a plain field write like the lists below, since the configuration is
        // given the drawing as well. The drawing is null when there is no preview.
        m_cnfg->SetOrientMode(index, m_dwg.get());
        Apply();
    });
    // These lists differ only in the field they write, so each is paired with a pointer to its
    // member and shares one handler.
    for (auto [combo, field] : {std::pair{m_scaling, &CSbvBchPrtInfo::m_nScaling},
                                std::pair{m_warn, &CSbvBchPrtInfo::m_nWarnMode},
                                std::pair{m_sequence, &CSbvBchPrtInfo::m_nSequence},
                                std::pair{m_trimX, &CSbvBchPrtInfo::m_nTrimX},
                                std::pair{m_trimY, &CSbvBchPrtInfo::m_nTrimY}}) {
        connect(combo, &QComboBox::activated, this, [this, field](int index) {
            if (index < 0 || !m_initDone)
                return;
            (*m_cnfg).*field = index;
            Apply();
        });
    }
    // Unlike the activated signal of the lists, this one also fires when code sets the value, so
    // the initialization check matters here. Typing 900 passes through 9 and 90, which are taken;
    // 900 is not, and the configuration stays at 90.
    connect(m_percent, &QSpinBox::valueChanged, this, [this](int percent) {
        // Taken while in range; the rest waits for OK.
        if (!m_initDone || !InRange(percent))
            return;
        m_cnfg->m_nPercent = percent;
        Apply();
    });
    connect(m_bypass, &QCheckBox::clicked, this, [this](bool on) {
        m_cnfg->m_bBypass = on ? 1 : 0;
        Apply();
    });
}

CDlgBchPrtCnfg::~CDlgBchPrtCnfg()
{
    // The preview shows the layout, which shows the drawing.
    m_preview.reset();
    // The drawing is declared after the layout and so is destroyed before it; the layout must let
    // go of its pointer first.
    m_layout->SetDwg(nullptr);
}

// Has to come before the first exec or show: the controls are filled from the configuration only
// once.
void CDlgBchPrtCnfg::SetCnfg(const CSbvBchPrtInfo& cnfg) { *m_cnfg = cnfg; }

// Initializes before the dialog shows, so a message about a drawing that cannot be opened comes up
// first. The call in showEvent then returns at once.
int CDlgBchPrtCnfg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CDlgBchPrtCnfg::showEvent(QShowEvent* event)
{
    OnInitDialog();
    QDialog::showEvent(event);
    // With exec, the preview was set up before the dialog had its shown size, so it is laid out
    // again here.
    if (m_preview)
        m_preview->UpdateLayout();
}

// Runs once, whichever of exec and showEvent comes first. The preview is opened before Apply
// because automatic orientation is given the drawing, and the flag is set last so that filling the
// percent box does not count as an edit.
void CDlgBchPrtCnfg::OnInitDialog()
{
    if (m_initDone)
        return;
    m_bypass->setChecked(m_cnfg->m_bBypass != 0);
    m_orient->setCurrentIndex(m_cnfg->m_nOrientMode);
    m_scaling->setCurrentIndex(m_cnfg->m_nScaling);
    m_warn->setCurrentIndex(m_cnfg->m_nWarnMode);
    m_sequence->setCurrentIndex(m_cnfg->m_nSequence);
    m_trimX->setCurrentIndex(m_cnfg->m_nTrimX);
    m_trimY->setCurrentIndex(m_cnfg->m_nTrimY);
    OpenPreview();
    ReadPrinterTexts();
    m_percent->setValue(m_cnfg->m_nPercent);
    Apply();
    if (auto* ok = findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok))
        ok->setFocus();
    m_initDone = true;
}

// On any early return the drawing and preview stay null, and the dialog still works as a plain
// settings form.
void CDlgBchPrtCnfg::OpenPreview()
{
    if (!m_job || !m_job->GetDwgTag())
        return;
    // A copy is used because the view text is overwritten to ask for the job's page; page 3 gives
    // "1000;0;0;3". The job's own record must not change.
    std::unique_ptr<CSbvDwgTag> tag = CopyDwgTag(*m_job->GetDwgTag());
    tag->ViewText = QStringLiteral("1000;0;0;%1").arg(m_job->m_nPage);
    auto dwg = std::make_unique<CSorbelDwg>();
    // A missing file is not offered without its image: the preview needs the image.
    if (!QFileInfo::exists(tag->DocFile) || !dwg->Open(*tag, 0)) {
        RMessageBox(QStringLiteral("Unable to open drawing, no preview available"), MB_OK, {}, this);
        return;
    }
    // Covers an open that ended on a page other than the one asked for.
    if (dwg->GetImgPage() != m_job->m_nPage)
        dwg->LoadPage(m_job->m_nPage, 1);
    m_dwg = std::move(dwg);
    m_layout->SetDwg(m_dwg.get());
    m_preview = std::make_unique<CWndDwgPrtPrvw>(m_previewArea, true);
    // Disabled, so it takes no mouse or keyboard input and only displays.
    m_preview->setEnabled(false);
    m_preview->SetLayout(m_layout.get());
    m_dwgSize->setText(m_dwg->GetPageSizeText());
}

void CDlgBchPrtCnfg::ReadPrinterTexts()
{
    m_printerText->setText(m_cnfg->GetDeviceName());
    m_paperText->setText(m_cnfg->GetPaperName());
}

void CDlgBchPrtCnfg::Apply()
{
    // Must precede ApplyTo, which hands the resulting settings to the layout. The layout is
    // updated even without a preview, since GetLayout exposes it.
    m_cnfg->ApplyAutoOrientation(m_dwg.get());
    m_percent->setEnabled(m_cnfg->m_nScaling == CSbvPrtLayoutDwg::ScalePercent);
    m_cnfg->ApplyTo(*m_layout);
    if (m_preview) {
        m_preview->UpdateLayout();
        m_preview->update();
        update();
    }
}

void CDlgBchPrtCnfg::OnPrinter()
{
    // The print dialog works on this temporary printer, so cancelling leaves the configuration
    // untouched. If none can be made from the configuration, a default one lets the user still
    // choose.
    std::unique_ptr<QPrinter> printer = m_cnfg->CreateDC();
    if (!printer)
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setCopyCount(m_cnfg->m_nCopies);
    QPrintDialog dlg(printer.get(), this);
    // A job prints a single drawing page, so a page range has nothing to select from.
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_cnfg->TakePrinter(*printer);
    ReadPrinterTexts();
    Apply();
}

bool CDlgBchPrtCnfg::Validate()
{
    // Tests the box and not the configuration, which never receives an out-of-range value from it.
    // With another scaling the box is disabled and its content does not block OK.
    if (m_cnfg->m_nScaling == CSbvPrtLayoutDwg::ScalePercent && !InRange(m_percent->value())) {
        RMessageBox(QStringLiteral("Invalid scale percentage (use 5% to 500%)"), MB_OK, {}, this);
        m_percent->setFocus();
        m_percent->selectAll();
        return false;
    }
    return true;
}

void CDlgBchPrtCnfg::accept()
{
    // Returning without the base call keeps the dialog open for correction.
    if (!Validate())
        return;
    QDialog::accept();
}
