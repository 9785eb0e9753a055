// The refine-area dialog: its zoom kept in "PSrchDlgRefCnfg", its placement in "PSrchDlgRefPos".
#include "search/mgr/DlgPSrchRef.h"

#include "search/wnd/WndPSrchRef.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ValueList.h"
#include "foundation/widgets/WndPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Has the user drag a rectangle over the pattern's mask and choose whether to purge matches; after
// OK the caller reads both with GetRect and GetPurge. The mask window holds the zoom and the
// rectangle, and the zoom box and the OK button follow it. The zoom comes from the preferences
// when the dialog is made and goes back there when it is destroyed.
CDlgPSrchRef::CDlgPSrchRef(const CPSrchBitmap& mask, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgPSrchRef"));
    setWindowTitle(QStringLiteral("Refine Pattern Search - Drag Refine Area"));
    int zoom = 1;
    if (CSbvPrefs* prefs = GetAppPrefs()) {
        QString config;
        qsizetype pos = 0;
        // The zoom is the first entry of the stored list, read from position 0. Without a stored
        // text it stays 1.
        if (prefs->ReadStr(RPref::PSrchDlgRefCnfg, config))
            zoom = ReadListInt(config, pos);
    }
    m_wnd = new CWndPSrchRef(this);
    m_wnd->setObjectName(QStringLiteral("1352"));
    m_wnd->SetMode(zoom);
    m_wnd->SetMask(&mask);

    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("1353"));
    // Takes the zoom back from the window, not from the preference, so the box shows what the
    // window really uses; SetMode must therefore come first.
    FillPSrchZoomCombo(*m_zoom, m_wnd->GetZoom());
    // This signal comes only from the user's choice, not from filling the box. The zoom is taken
    // from the item's data, so the item texts are free to change.
    connect(m_zoom, &QComboBox::activated, this, [this](int index) {
        m_wnd->SetMode(m_zoom->itemData(index).toInt());
        m_wnd->setFocus();
    });
    m_purge = new QCheckBox(QStringLiteral("Purge Previously Unselected Matches"), this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK only while a rectangle is there.
    m_ok->setEnabled(false);
    // Works both ways: a drag that leaves no rectangle turns OK off again.
    m_wnd->SetOnDragged([this] { m_ok->setEnabled(m_wnd->GetRect().has_value()); });

    auto* text = new QLabel(QStringLiteral("Drag a rectangle around the refined search area.  Matches will be ranked and "
                                           "selected based on how well they match that area."),
                            this);
    text->setWordWrap(true);
    auto* zoomRow = new QHBoxLayout;
    zoomRow->addWidget(new QLabel(QStringLiteral("Zoom Factor:"), this));
    zoomRow->addWidget(m_zoom);
    zoomRow->addStretch(1);
    zoomRow->addWidget(m_purge);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Press F1 for Help"), this));
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(zoomRow);
    layout->addWidget(m_wnd, 1);
    layout->addLayout(bottom);
    KeepWndPlacement(*this, QString(RPref::PSrchDlgRefPos), 6.0, 4.0);
    m_wnd->setFocus();
}

// Stores the zoom after Cancel too. The list is built from an empty text, so the zoom is its first
// entry, where the constructor looks for it.
CDlgPSrchRef::~CDlgPSrchRef()
{
    if (CSbvPrefs* prefs = GetAppPrefs()) {
        QString config;
        AppendListInt(config, m_wnd->GetZoom());
        prefs->WriteStr(RPref::PSrchDlgRefCnfg, config);
    }
}

bool CDlgPSrchRef::GetPurge() const { return m_purge->isChecked(); }

// Empty while no rectangle has been dragged; the value is a copy, so it may be kept after the
// dialog is gone.
std::optional<RECT> CDlgPSrchRef::GetRect() const { return m_wnd->GetRect(); }
