// The capture editor of a new point symbol.
#include "standards/dialogs/DlgPtSymDragEdit.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/PtSymLib.h"
#include "model/search/PSrchBitmap.h"
#include "search/wnd/WndPSrchPat.h"
#include "foundation/widgets/WndPlaceKeeper.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

// Shows a captured mask in a pattern window whose borders can be dragged, and hands back what the
// user leaves through GetMask. The caller puts in the first mask with SetMask; if a grab function
// was passed, each slider change stores the threshold, captures again and replaces the mask the
// same way. The pattern window itself holds the mask and the zoom, so both are read back from it.
// The zoom passes from one window to the next through the preferences.
CDlgPtSymDragEdit::CDlgPtSymDragEdit(const RECT& rect, RPtSymGrab grab, QWidget* parent)
    : QDialog(parent), m_rect(rect), m_grab(std::move(grab)), m_pattern(new CWndPSrchPat(true, this)),
      m_zoom(new QComboBox(this)), m_slider(new QSlider(Qt::Horizontal, this))
{
    setWindowTitle(QStringLiteral("Point Symbol Drag Editing Window"));
    int zoom = 1;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadInt(RPref::PtSymDlgDragZoom, zoom);
    // Only the borders are dragged here.
    m_pattern->SetTool(CWndPSrchPat::ToolNone);
    m_pattern->SetMode(CWndPSrch::ValidZoom(zoom));
    m_pattern->setObjectName(QString::number(IdcPattern));
    m_zoom->setObjectName(QString::number(IdcZoom));
    for (int step = CWndPSrch::MinZoom; step <= CWndPSrch::MaxZoom; ++step)
        m_zoom->addItem(QString::asprintf("%d%%", step * 100), step);
    // Items start at MinZoom and go up by one, so an item's index is its zoom less MinZoom: if
    // MinZoom were 1, zoom 3 would be index 2, shown as 300%.
    m_zoom->setCurrentIndex(m_pattern->GetZoom() - CWndPSrch::MinZoom);
    connect(m_zoom, &QComboBox::activated, this, [this](int index) {
        m_pattern->SetMode(m_zoom->itemData(index).toInt());
        m_pattern->setFocus();
    });

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->addButton(QStringLiteral("Continue"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    auto* hint = new QLabel(
        QStringLiteral("Drag the borders to the desired point symbol then press \"Continue\" to do further editing."), this);
    hint->setWordWrap(true);
    grid->addWidget(hint, 0, 0);
    auto* zoomRow = new QHBoxLayout;
    zoomRow->addWidget(new QLabel(QStringLiteral("Zoom Factor:"), this));
    zoomRow->addWidget(m_zoom);
    zoomRow->addStretch(1);
    grid->addLayout(zoomRow, 1, 0);
    grid->addWidget(buttons, 0, 1, 2, 1, Qt::AlignTop);
    grid->addWidget(m_pattern, 2, 0, 1, 2);

    m_slider->setObjectName(QString::number(IdcSlider));
    m_slider->setRange(0, 255);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    auto* sliderText = new QLabel(QStringLiteral("Move the slider left for less black, right for more black"), this);
    sliderText->setObjectName(QString::number(IdcSliderText));
    grid->addWidget(m_slider, 3, 0, 1, 2);
    grid->addWidget(sliderText, 4, 0, 1, 2);
    m_slider->setVisible(bool(m_grab));
    sliderText->setVisible(bool(m_grab));
    if (m_grab) {
        // Set before the connect below; otherwise this value could trigger a new capture while the
        // window is still being built.
        m_slider->setValue(CSbvPtSymLib::GetCaptureThreshold());
        connect(m_slider, &QSlider::valueChanged, this, &CDlgPtSymDragEdit::OnSlider);
    }
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    resize(480, 480);
    new CRWndPlaceKeeper(this, RPref::PtSymDlgDragPos);
}

CDlgPtSymDragEdit::~CDlgPtSymDragEdit()
{
    // The pattern window is a child, deleted only after this body has run, so its zoom can still
    // be read. It is stored after Cancel too.
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(RPref::PtSymDlgDragZoom, m_pattern->GetZoom());
}

void CDlgPtSymDragEdit::SetMask(const CPSrchBitmap& mask)
{
    m_pattern->SetPattern(mask);
    m_pattern->SetReference(mask);
}

const CPSrchBitmap& CDlgPtSymDragEdit::GetMask() const { return m_pattern->GetPattern(); }

// Connected only when a grab was passed, so m_grab needs no test here.
void CDlgPtSymDragEdit::OnSlider(int position)
{
    const int threshold = std::clamp(position, 0, 255);
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(RPref::GrayCvt_PtSym, threshold);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CPSrchBitmap mask;
    // A failed grab keeps the former mask, though the new threshold is already stored.
    if (m_grab(threshold, mask))
        SetMask(mask);
    // Override cursors are stacked, so each one set needs one restore, whether or not the grab
    // worked.
    QApplication::restoreOverrideCursor();
    m_pattern->Refresh();
}

void CDlgPtSymDragEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_pattern->Refresh();
    m_pattern->setFocus();
}
