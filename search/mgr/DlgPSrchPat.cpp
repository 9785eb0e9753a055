// The pattern dialog: editor and bar, review percentage, turns, exclusion, search at once, and
// the area list stored per drawing page.
#include "search/mgr/DlgPSrchPat.h"

#include "search/mgr/BtnPSrchTrace.h"
#include "search/mgr/PSrchAreaList.h"
#include "search/mgr/PSrchPatTrace.h"
#include "search/wnd/PSrchPatBar.h"
#include "search/wnd/WndPSrchPat.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/WndPlacement.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Edits a pattern's mask and search options and, when there is a drawing, picks the page areas to
// search. The constructor loads the controls from the pattern and the preferences; accept writes
// the options back once the areas are saved and ConfirmPatternSize has passed the edited mask. The
// mask stays in the editor window, where the caller fetches it with GetMask, and the areas come
// from MakeDwgSearches. The dialog works on the caller's pattern by reference, so the pattern must
// outlive it.
bool ConfirmPatternSize(const CPSrchBitmap& mask, int dpiX, int dpiY)
{
    int clear = 0;
    mask.CountOn(&clear);
    const int all = mask.GetWidth() * mask.GetHeight();
    // A mask without pixels counts as all white, which avoids a division by zero and still asks
    // the question. A 100 x 50 mask with 4800 clear pixels gives 96.0 and is asked about too.
    const double white = all > 0 ? clear * 100.0 / all : 100.0;
    if (white >= 95.0 &&
        RMessageBox(QString::asprintf("The pattern you've chosen is %3.1lf%% white.\nSearching will take a long time and is\n"
                                      "unlikely to produce good results.\n\nAre you sure you want to use this pattern?",
                                      white),
                    MB_YESNO | MB_DEFBUTTON2) != IDYES)
        return false;
    // An unknown resolution gives a size of 0, so the size question is not asked. At 200 dpi a 300
    // x 200 mask is 1.5 x 1.0 inches, 1.5 square inches, and is asked about; a 100 x 100 mask is
    // 0.25 and passes.
    const double w = dpiX > 0 ? double(mask.GetWidth()) / dpiX : 0.0, h = dpiY > 0 ? double(mask.GetHeight()) / dpiY : 0.0;
    if (w * h >= 0.5 &&
        RMessageBox(QString::asprintf("The pattern you've chosen is %4.2lf\"W x %4.2lf\"H.\nSearching for a pattern this large  "
                                      "will take a long\ntime and is unlikely to produce good results.\n\n"
                                      "Are you sure you want to use this pattern?",
                                      w, h),
                    MB_YESNO | MB_DEFBUTTON2) != IDYES)
        return false;
    return true;
}

// A null drawing forces edit-only mode, so dwg may be dereferenced wherever m_editOnly is false.
CDlgPSrchPat::CDlgPSrchPat(CPSrchPatDef& pattern, CSorbelDwg* dwg, QWidget* parent, bool editOnly)
    : QDialog(parent), m_pattern(pattern), m_editOnly(editOnly || !dwg)
{
    setWindowTitle(QStringLiteral("Edit Pattern for Search"));
    setObjectName(QStringLiteral("DlgPSrchPat"));
    m_wnd = new CWndPSrchPat(true, this);
    m_wnd->setObjectName(QStringLiteral("PatternWnd"));
    m_wnd->SetPattern(pattern.Pattern);
    m_wnd->SetReference(pattern.Pattern);
    int zoom = 8;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadInt(RPref::PSrchDlgPatZoom, zoom);
    // The stored number may be anything, so it is brought to a zoom the editor accepts.
    m_wnd->SetMode(CWndPSrchPat::ValidZoom(zoom));
    m_bar = new CPSrchPatBar(*m_wnd, false, this);
    m_bar->ShowCompare(true);

    int percent = 60;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadInt(RPref::PSrchPcntRvw, percent);
    m_percent = new QSpinBox(this);
    m_percent->setObjectName(QStringLiteral("ReviewMin"));
    m_percent->setRange(50, 100);
    // Starts from the percentage last accepted in this dialog, kept in the preferences, and not
    // from the pattern's own PcntRvw. A stored 40 shows as 50.
    m_percent->setValue(std::clamp(percent, 50, 100));
    m_allRot = new QCheckBox(QStringLiteral("Search for all 4 rotations"), this);
    m_allRot->setChecked(pattern.AllRot);
    m_exclPrev = new QCheckBox(QStringLiteral("Exclude previous count measurements"), this);
    m_exclPrev->setChecked(pattern.ExclPrev);
    m_immediate = new QCheckBox(QStringLiteral("Search immediately (not in background)"), this);
    // The box starts unchecked, so IsImmediate stays false when the user cannot reach it in
    // edit-only mode.
    m_immediate->setEnabled(!m_editOnly);
    m_areas = new QListWidget(this);
    m_areas->setObjectName(QStringLiteral("Areas"));
    m_trace = new CBtnPSrchTrace(this);
    m_trace->setObjectName(QStringLiteral("Trace"));
    // The button reads the pattern's trace text when it paints, so after a trace change a plain
    // update is enough.
    m_trace->SetPattern(&pattern);
    auto* traceRow = new QHBoxLayout;
    traceRow->addWidget(m_trace, 1);
    // Trace changes apply at once; Cancel keeps them.
    for (const bool edit : {true, false}) {
        auto* button = new QPushButton(edit ? QStringLiteral("Edit...") : QStringLiteral("Select..."), this);
        button->setObjectName(edit ? QStringLiteral("EditTrace") : QStringLiteral("SelectTrace"));
        // Without this, Enter would press a focused trace button instead of the dialog's default
        // button.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, edit] {
            if (edit ? EditPatternTrace(m_pattern, false, this) : SelectPatternTrace(m_pattern, false, this))
                m_trace->update();
        });
        traceRow->addWidget(button);
    }

    auto* options = new QGridLayout;
    options->addWidget(new QLabel(QStringLiteral("Review Min %:"), this), 0, 0);
    options->addWidget(m_percent, 0, 1);
    options->addWidget(m_allRot, 1, 0, 1, 2);
    options->addWidget(m_exclPrev, 2, 0, 1, 2);
    options->addWidget(m_immediate, 3, 0, 1, 2);
    options->addWidget(new QLabel(QStringLiteral("Trace:"), this), 4, 0, 1, 2);
    options->addLayout(traceRow, 5, 0, 1, 2);
    options->addWidget(new QLabel(QStringLiteral("Select one or more search areas"), this), 6, 0, 1, 2, Qt::AlignCenter);
    options->addWidget(m_areas, 7, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(m_editOnly ? QStringLiteral("Save") : QStringLiteral("Search"), QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // accept is virtual, so this runs the override below with its checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* body = new QHBoxLayout;
    body->addLayout(options, 1);
    body->addWidget(m_wnd, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    resize(720, 420);
    KeepWndPlacement(*this, QString(RPref::PSrchDlgPatPos), 7.5, 4.0);
    if (!m_editOnly) {
        // Made only when there is a drawing; accept and MakeDwgSearches test the pointer for the
        // edit-only case.
        m_areaList = std::make_unique<CPSrchAreaList>(*m_areas, *dwg);
        m_areaList->Fill();
    } else {
        m_areas->setEnabled(false);
    }
}

// The zoom is stored however the dialog ended, Cancel included. The editor is a child widget,
// deleted only by the base class after this body, so it can still be asked here.
CDlgPSrchPat::~CDlgPSrchPat()
{
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(RPref::PSrchDlgPatZoom, m_wnd->GetZoom());
}

const CPSrchBitmap& CDlgPSrchPat::GetMask() const { return m_wnd->GetPattern(); }

bool CDlgPSrchPat::IsImmediate() const { return m_immediate->isChecked(); }

void CDlgPSrchPat::accept()
{
    if (!m_editOnly) {
        // Saving comes before the size questions, so the area choice is already saved if the user
        // then answers No and the dialog stays open.
        if (m_areaList && !m_areaList->Save())
            return;
        // The mask being accepted, with the user's edits.
        if (!ConfirmPatternSize(GetMask(), m_pattern.DpiX, m_pattern.DpiY))
            return;
    }
    // The options reach the pattern only past this point, so a refused check or Cancel leaves them
    // unchanged.
    m_pattern.AllRot = m_allRot->isChecked();
    m_pattern.ExclPrev = m_exclPrev->isChecked();
    m_pattern.PcntRvw = m_percent->value();
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(RPref::PSrchPcntRvw, m_pattern.PcntRvw);
    QDialog::accept();
}

bool CDlgPSrchPat::MakeDwgSearches(std::vector<std::unique_ptr<CPSrchDwgSrch>>& out) const
{
    // Without an area list the result is false and nothing is added to out.
    return m_areaList && m_areaList->MakeDwgSearches(out);
}
