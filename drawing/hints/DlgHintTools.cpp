// The open-drawing, multi-page and polar hints: their texts and buttons, the settings their
// boxes write, and what each tells the editor that opened it.
#include "drawing/hints/DlgHintTools.h"

#include "drawing/hints/StatHint.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds the open-drawing, multi-page and polar hints and carries their choices to the preferences
// and the editor. The open-drawing hint answers through its dialog result. The other two share
// CDlgHintTool and answer through the callbacks in m_owner, which End empties before it hides the
// window, defers the deletion and, if asked, calls forget. A handler that needs a callback after
// End must therefore copy m_owner first. Each hint has its own setting, read by its IsOn.
bool ReadOn(const QString& name)
{
    int on = 1;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(name, on);
    return on != 0;
}

void WriteOn(const QString& name, bool on)
{
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(name, on ? 1 : 0);
}

QCheckBox* MakeShowBox(QWidget* parent)
{
    auto* box = new QCheckBox(QStringLiteral("Display this hint next time"), parent);
    // The same number as IdcShow in CDlgHintOpenDwg and CDlgHintTool, which both get their box
    // here; keep the three equal.
    box->setObjectName(QString::number(1155));
    box->setChecked(true);
    return box;
}

QPushButton* MakeButton(const QString& text, int id, QWidget* parent, QHBoxLayout* row)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    // Buttons stand in the order of the calls. The callers add a stretch first, which pushes them
    // to the right.
    row->addWidget(button);
    return button;
}

}  // namespace

CDlgHintOpenDwg::CDlgHintOpenDwg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(Idd));
    setWindowTitle(QStringLiteral("Open Drawing File Hint"));
    auto* layout = new QVBoxLayout(this);
    m_text = new CStatHint(this);
    m_text->setObjectName(QString::number(IdcText));
    m_text->SetText(QStringLiteral("\"Open Drawing File\" allows for temporary viewing and measuring only. "
                                   "Measurements and annotations will not be saved.\n\n"
                                   "If you want full functionality, use the \"New\" button to create a project."));
    layout->addWidget(m_text, 1);
    m_show = MakeShowBox(this);
    // Stored at the click, so the choice holds whichever way the dialog then ends.
    connect(m_show, &QCheckBox::clicked, this, [](bool checked) { WriteOn(RPref::HintUse_OpenDwg, checked); });
    layout->addWidget(m_show);
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_continue = MakeButton(QStringLiteral("Continue to Open"), IDOK, this, row);
    m_continue->setDefault(true);
    m_newProj = MakeButton(QStringLiteral("Cancel and Create Project"), IdcNewProj, this, row);
    layout->addLayout(row);
    // There are three outcomes: IDOK (1), ResultNewProj (1500), and 0 from Escape or the close
    // box. A test for non-zero would mix up the first two.
    connect(m_continue, &QPushButton::clicked, this, [this] { done(IDOK); });
    connect(m_newProj, &QPushButton::clicked, this, [this] { done(ResultNewProj); });
}

CDlgHintOpenDwg::~CDlgHintOpenDwg() = default;

bool CDlgHintOpenDwg::IsOn() { return ReadOn(RPref::HintUse_OpenDwg); }

CDlgHintTool::CDlgHintTool(int templateId, RToolHintOwner owner, QWidget* parent)
    : QDialog(parent), m_owner(std::move(owner))
{
    setObjectName(QString::number(templateId));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    m_text = new CStatHint(this);
    m_text->setObjectName(QString::number(IdcText));
    layout->addWidget(m_text, 1);
    // The box is not connected here because the derived hints store it at different moments: the
    // multi-page hint when "Measure" is pressed, the polar hint at the click itself.
    m_show = MakeShowBox(this);
    layout->addWidget(m_show);
}

CDlgHintTool::~CDlgHintTool() = default;

void CDlgHintTool::Dismiss()
{
    // Emptied before hiding, so a later reject or close finds no callback to call.
    m_owner = {};
    hide();
    deleteLater();
}

void CDlgHintTool::End(bool forget)
{
    // Taken first: whatever the owner does next, this hint tells it nothing more.
    RToolHintOwner owner = std::exchange(m_owner, {});
    hide();
    // Deferred because End is reached from the clicked signals of the hint's own children, which
    // must not be destroyed while they run.
    deleteLater();
    // Called from the local copy. A second End finds m_owner empty, so forget runs at most once.
    if (forget && owner.forget)
        owner.forget();
}

CDlgHintMPTko::CDlgHintMPTko(RToolHintOwner owner, QWidget* parent) : CDlgHintTool(Idd, std::move(owner), parent)
{
    setWindowTitle(QStringLiteral("Continue Multi-page Measurement"));
    m_text->SetText(QStringLiteral("Go to the drawing where the measurement goes on, then press \"Measure\" and "
                                   "measure its part there. Its pages make one measurement.\n\n"
                                   "Press Cancel to stay with the measurement on this drawing."));
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_measure = MakeButton(QStringLiteral("Measure"), IdcMeasure, this, row);
    m_measure->setDefault(true);
    m_cancel = MakeButton(QStringLiteral("Cancel"), IDCANCEL, this, row);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    connect(m_measure, &QPushButton::clicked, this, [this] {
        // Only "Measure" stores the box; after Cancel, Escape or the close box the setting stays
        // as it was.
        WriteOn(RPref::HintUse_MultiPgMeas, m_show->isChecked());
        // Copied because End empties m_owner, and post would be lost with it. The order matters:
        // the editor forgets this hint before the new-measurement command is posted.
        RToolHintOwner owner = m_owner;
        End(true);
        if (owner.post)
            owner.post(CmdNewTko);
    });
    connect(m_cancel, &QPushButton::clicked, this, &CDlgHintMPTko::reject);
}

bool CDlgHintMPTko::IsOn() { return ReadOn(RPref::HintUse_MultiPgMeas); }

void CDlgHintMPTko::Cancel()
{
    // The same copy as for "Measure": forget runs inside End, and only then is the pending step
    // cancelled.
    RToolHintOwner owner = m_owner;
    End(true);
    if (owner.cancelStep)
        owner.cancelStep();
}

void CDlgHintMPTko::reject()
{
    // With neither callback, as after an earlier End or Dismiss, there is no step to cancel and
    // the window just closes.
    if (m_owner.forget || m_owner.cancelStep)
        Cancel();
    else
        End(false);
}

void CDlgHintMPTko::closeEvent(QCloseEvent* event)
{
    // The event is refused so that Qt does not delete the dialog itself; reject() closes it
    // through End, the same way as Escape.
    event->ignore();
    reject();
}

CDlgHintPolar::CDlgHintPolar(RToolHintOwner owner, QWidget* parent) : CDlgHintTool(Idd, std::move(owner), parent)
{
    setWindowTitle(QStringLiteral("Polar Mode"));
    m_text->SetText(QStringLiteral("Polar mode keeps each new side of a measurement at the polar angles.\n"
                                   "Hold Ctrl to draw freely while it is on.\n\n"
                                   "Press \"End Polar Mode\" to draw freely again."));
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_end = MakeButton(QStringLiteral("End Polar Mode"), IdcEnd, this, row);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    connect(m_end, &QPushButton::clicked, this, [this] {
        // Hidden but not ended: m_owner is kept, so post can be called straight from the member
        // and the editor can still Dismiss the hint.
        hide();
        if (m_owner.post)
            m_owner.post(CmdPolarMode);
    });
    connect(m_show, &QCheckBox::clicked, this, [this](bool checked) {
        WriteOn(RPref::HintUse_Polar, checked);
        // Either state of the box closes the hint, so ticking it again also ends it.
        End(true);
    });
}

bool CDlgHintPolar::IsOn() { return ReadOn(RPref::HintUse_Polar); }

void CDlgHintPolar::Open()
{
    adjustSize();
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadWndPos(RPref::HintPolar_LeftTop, this);
    show();
    // Set only after the window is placed and shown, so the moves caused by opening are not
    // written as the user's choice.
    m_placed = true;
    if (QWidget* owner = parentWidget()) {
        owner->activateWindow();
        owner->setFocus(Qt::OtherFocusReason);
    }
}

void CDlgHintPolar::reject() { End(true); }

void CDlgHintPolar::closeEvent(QCloseEvent* event)
{
    event->ignore();
    End(true);
}

void CDlgHintPolar::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // Moves before Open has finished, or while hidden, are not stored. After that each move event
    // writes the place, also during a drag.
    if (!m_placed || !isVisible())
        return;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteWndPos(RPref::HintPolar_LeftTop, this);
}
