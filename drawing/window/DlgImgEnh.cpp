// The image enhancement tool window: its controls, the live changes to the page and the one
// store when it goes.
#include "drawing/window/DlgImgEnh.h"

#include "drawing/imaging/SorbelImg.h"
#include "drawing/window/DwgWndHooks.h"
#include "drawing/window/WndDwgLt.h"
#include "model/drawing/DwgImg.h"
#include "model/drawing/SorbelDwg.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

// Lets the user change how the page image is enhanced, showing each change at once and saving when
// the window ends. The radio buttons and the slider all go through Apply, which changes the image,
// sets the controls again from what the image reports and repaints the drawing window. Closing,
// Esc and loss of focus all lead to Finish, which saves and clears the window's open bit a single
// time. The drawing is reached through Dwg, which gives null once the drawing window has gone or
// shows another drawing.
CDlgImgEnh::CDlgImgEnh(CRWndDwgLt& wnd, CSorbelDwg& dwg) : QDialog(&wnd), m_wnd(&wnd), m_dwg(&dwg)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("DlgImgEnh"));
    setWindowTitle(QStringLiteral("Image Enhancement"));
    auto* layout = new QVBoxLayout(this);
    // Each button's object name is its number, so it can be found by that number among the
    // children.
    const auto radio = [this, layout](int id, const QString& text) {
        auto* button = new QRadioButton(text, this);
        button->setObjectName(QString::number(id));
        layout->addWidget(button);
        return button;
    };
    m_none = radio(1000, QStringLiteral("No enhancement"));
    m_grey = radio(1001, QStringLiteral("Show Black/White as Gray"));
    m_thin = radio(1002, QStringLiteral("Show Black/White as Black or White"));
    auto* level = new QGridLayout;
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("1003"));
    m_slider->setRange(0, 100);
    m_slider->setSingleStep(10);
    m_slider->setPageStep(10);
    level->addWidget(m_slider, 0, 0, 1, 2);
    level->addWidget(new QLabel(QStringLiteral("White"), this), 1, 0, Qt::AlignLeft);
    level->addWidget(new QLabel(QStringLiteral("Black"), this), 1, 1, Qt::AlignRight);
    layout->addLayout(level);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Press F1 for Help"), this));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("1"));
    close->setDefault(true);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    connect(m_none, &QRadioButton::clicked, this, [this] { Apply(CSorbelImg::EnhNone, 100); });
    connect(m_grey, &QRadioButton::clicked, this, [this] { Apply(CSorbelImg::EnhGrey, 100); });
    connect(m_thin, &QRadioButton::clicked, this, [this] {
        // Turning this mode on starts from the level the image already has, not from a fixed one.
        const RDwgImg* img = Dwg() ? Dwg()->GetImg() : nullptr;
        Apply(CSorbelImg::EnhThinLines, img ? img->GetEnhanceLevel() : m_slider->value());
    });
    // Positions passing while the thumb is dragged are not applied; its release is.
    connect(m_slider, &QSlider::valueChanged, this, [this] {
        if (!m_slider->isSliderDown())
            ApplySlider();
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] { ApplySlider(); });
    // Queued, so that the button has finished handling its click before the window starts to go.
    connect(close, &QPushButton::clicked, this, [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); });

    // Esc ends the window as its close request does.
    connect(this, &QDialog::finished, this, [this] {
        // An ordinary close gets here as well, after closeEvent has already called Finish; the
        // m_closing flag makes this second call do nothing.
        Finish();
        deleteLater();
    });

    SyncControls();
    wnd.SetDlgOpen(true, RDlgMaskBits::DlgImgEnh);
    // Set last, so that activation changes during construction cannot close the window.
    m_initialised = true;
}

CDlgImgEnh::~CDlgImgEnh() = default;

// The stored pointer is only compared until the drawing window confirms that it still shows that
// drawing, so a drawing already replaced is never touched.
CSorbelDwg* CDlgImgEnh::Dwg() const { return m_wnd && m_wnd->GetDwg() == m_dwg ? m_dwg : nullptr; }

QRadioButton* CDlgImgEnh::GetModeButton(int mode) const
{
    switch (mode) {
    case CSorbelImg::EnhNone: return m_none;
    case CSorbelImg::EnhGrey: return m_grey;
    case CSorbelImg::EnhThinLines: return m_thin;
    default: return nullptr;
    }
}

// Reads the state from the image and not from the last click, so the controls show what is in
// force. Without an image they fall back to no enhancement, with the slider off and at 0.
void CDlgImgEnh::SyncControls()
{
    const RDwgImg* img = Dwg() ? Dwg()->GetImg() : nullptr;
    const int mode = img ? img->GetEnhanceMode() : CSorbelImg::EnhNone;
    m_none->setChecked(mode == CSorbelImg::EnhNone);
    m_grey->setChecked(mode == CSorbelImg::EnhGrey);
    m_thin->setChecked(mode == CSorbelImg::EnhThinLines);
    m_slider->setEnabled(mode == CSorbelImg::EnhThinLines);
    // Without the blocker, setValue would emit valueChanged, and ApplySlider would then switch the
    // image to thin lines whatever mode was chosen.
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(img ? img->GetEnhanceLevel() : 0);
}

// The image changes first, since both the controls and the repaint take their state from it. With
// no image the call still resets the button just clicked.
void CDlgImgEnh::Apply(int mode, int level)
{
    if (RDwgImg* img = Dwg() ? Dwg()->GetImg() : nullptr)
        img->SetEnhance(mode, level);
    SyncControls();
    if (m_wnd)
        m_wnd->Repaint();
}

// Always asks for thin lines, which fits because SyncControls enables the slider in that mode
// only.
void CDlgImgEnh::ApplySlider() { Apply(CSorbelImg::EnhThinLines, m_slider->value()); }

void CDlgImgEnh::Finish()
{
    if (m_closing)
        return;
    // Set before saving, so that a focus change arriving meanwhile does not queue another close.
    m_closing = true;
    // If the drawing was replaced nothing is saved, but the open bit below is still cleared.
    if (CSorbelDwg* dwg = Dwg())
        dwg->SaveEnh();
    if (m_wnd)
        m_wnd->SetDlgOpen(false, RDlgMaskBits::DlgImgEnh);
}

void CDlgImgEnh::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Picks up changes made to the image between construction and this showing.
    SyncControls();
}

void CDlgImgEnh::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Focus gone elsewhere ends the window, as its close request does.
    if (event->type() == QEvent::ActivationChange && m_initialised && !m_closing && !isActiveWindow())
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void CDlgImgEnh::closeEvent(QCloseEvent* event)
{
    // Runs before the base class, whose handler rejects the visible dialog and so emits finished.
    Finish();
    QDialog::closeEvent(event);
}
