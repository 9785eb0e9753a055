// The short trace editor.
#include "standards/dialogs/DlgTraceEasy.h"

#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/OwnerBtns.h"
#include "foundation/widgets/TextLimit.h"
#include "model/records/TraceNode.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/TraceStyleCtls.h"
#include "standards/dialogs/WndTracePrvw.h"
#include "standards/dialogs/XComboPtSym.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Runs a short trace editor on its own copy of the trace. The constructor gives that copy to the
// style controls and to the preview, so a change in the looks can be repainted at once. OK goes
// through CheckOk, which puts the description into the copy and, when saving is ticked, replaces
// or adds a standard trace, with ApplyExtension setting the extension on the way. SetNewStdMode
// and SetExtension may come in either order, because each works out from the other's state whether
// the extension box shows.
QCheckBox* NewCheck(QWidget* parent, int id, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::number(id));
    return box;
}

// The fallback is loaded first and stands unless ReadBool writes another value; a nonzero result
// counts as set.
bool ReadFlag(QLatin1String name, int fallback)
{
    int flag = fallback;
    GetAppPrefs()->ReadBool(name, flag);
    return flag != 0;
}

}  // namespace

// The class declares m_trace ahead of m_preview, and members are built in that order, so the copy
// exists when the preview takes its pointer. Swapping the declarations would hand the preview an
// unbuilt member.
CDlgTraceEasy::CDlgTraceEasy(const CRTrace& trace, QWidget* parent)
    : QDialog(parent),
      m_trace(std::make_unique<CRTrace>(trace)),
      m_desc(new QLineEdit(trace.Desc, this)),
      m_saveStd(NewCheck(this, IdcSaveStd, QStringLiteral("Save as Standard Trace"))),
      m_startMeas(NewCheck(this, IdcStartMeas, QStringLiteral("Start New Measurement"))),
      m_extCreate(NewCheck(this, IdcExtCreate, QStringLiteral("Create Extension from Assembly"))),
      m_showAtStart(NewCheck(this, IdcShowAtStart, QStringLiteral("Display this window when starting new measurements"))),
      m_preview(new CWndTracePrvw(this, m_trace.get()))
{
    setWindowTitle(QStringLiteral("Easy Trace Creation/Edit"));
    m_desc->setObjectName(QString::number(IdcDesc));
    // The limit follows the Desc column of the standard traces, because OK may store this text
    // there.
    LimitTextField(m_desc, CSbvStdsDBMgr::Get().ColumnSize(CSbvStdsDBMgr::StdTraces, QStringLiteral("Desc")), 80);
    m_preview->setObjectName(QString::number(IdcPreview));
    // The callback uses m_preview, which the initializer list has already built, and the preview
    // reads the same m_trace that the style controls get.
    m_style = std::make_unique<CTraceStyleCtls>(this, *m_trace, [this] { m_preview->update(); });
    m_style->Fill();

    auto* hint = new QPushButton(this);
    hint->setObjectName(QString::number(IdcHint));
    hint->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    hint->setIconSize(QSize(16, 16));
    // Push buttons in a dialog are auto-default unless told otherwise; with that left on, Enter
    // could open the hint instead of confirming the dialog.
    hint->setAutoDefault(false);

    auto* grid = new QGridLayout;
    auto* descLabel = new QLabel(QStringLiteral("Trace:"), this);
    descLabel->setBuddy(m_desc);
    grid->addWidget(descLabel, 0, 0);
    grid->addWidget(m_desc, 0, 1, 1, 5);
    const struct {
        const char* label;
        QWidget* style;
        QWidget* color;
        QWidget* alpha;
    } rows[] = {{"Points:", m_style->PtSym(), m_style->PtColor(), m_style->PtAlpha()},
                {"Lines:", m_style->LineStyle(), m_style->LineColor(), m_style->LineAlpha()},
                {"Fill:", m_style->FillStyle(), m_style->FillColor(), m_style->FillAlpha()}};
    int row = 1;
    // The row counter moves on in the last cell, so points, lines and fill land in grid rows 1, 2
    // and 3, below the description in row 0.
    for (const auto& r : rows) {
        auto* label = new QLabel(QString::fromLatin1(r.label), this);
        label->setBuddy(r.style);
        grid->addWidget(label, row, 0);
        grid->addWidget(r.style, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("Color"), this), row, 2);
        grid->addWidget(r.color, row, 3);
        grid->addWidget(new QLabel(QStringLiteral("Transparency"), this), row, 4);
        grid->addWidget(r.alpha, row++, 5);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(5, 1);

    auto* checks = new QVBoxLayout;
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(m_saveStd);
    saveRow->addWidget(hint);
    saveRow->addStretch(1);
    checks->addLayout(saveRow);
    checks->addWidget(m_startMeas);
    checks->addWidget(m_extCreate);
    checks->addWidget(m_showAtStart);
    checks->addStretch(1);
    auto* lower = new QHBoxLayout;
    lower->addLayout(checks, 1);
    lower->addWidget(m_preview, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(lower, 1);
    outer->addWidget(buttons);

    // Both boxes belong to the new-standard mode: SetNewStdMode shows the first, and the second
    // also needs an extension.
    m_startMeas->hide();
    m_extCreate->hide();
    m_showAtStart->setChecked(ReadFlag(RPref::Takeoff_TraceEasy, 0));
    // Standard traces the lock protects are not written from here.
    m_saveStd->setEnabled(MayEditStdTraces());
    // The choice is written at the click, so it stays even when the dialog is cancelled. The
    // clicked signal does not fire for setChecked, so loading the preference does not write it
    // back.
    connect(m_showAtStart, &QCheckBox::clicked, this,
            [](bool on) { GetAppPrefs()->WriteInt(RPref::Takeoff_TraceEasy, on ? 1 : 0); });
    connect(hint, &QPushButton::clicked, this, &CDlgTraceEasy::OnHint);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgTraceEasy::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgTraceEasy::reject);
    m_style->Load();
    m_desc->selectAll();
    m_desc->setFocus();
}

CDlgTraceEasy::~CDlgTraceEasy() = default;

QWidget* CDlgTraceEasy::GetCtrl(int id) const { return findChild<QWidget*>(QString::number(id)); }

// The mode ticks the save box and disables it, so the user cannot opt out; CheckOk still reads the
// tick from the disabled box. Switching the mode off clears the tick and frees the box if standard
// traces may be edited.
void CDlgTraceEasy::SetNewStdMode(bool on)
{
    m_newStd = on;
    m_saveStd->setChecked(on);
    m_saveStd->setEnabled(!on && MayEditStdTraces());
    m_startMeas->setVisible(on);
    m_extCreate->setVisible(on && m_extension);
    // Making a standard trace is all this mode does: under the lock there is nothing to confirm.
    m_ok->setEnabled(!on || MayEditStdTraces());
}

void CDlgTraceEasy::SetStartNewMeas(bool start) { m_startMeas->setChecked(start); }

bool CDlgTraceEasy::GetStartNewMeas() const { return m_startMeas->isChecked(); }

// Takes ownership. A null extension drops the held one and its match, and nothing else is looked
// up.
void CDlgTraceEasy::SetExtension(std::unique_ptr<CSbvExtStd> extension)
{
    m_extension = std::move(extension);
    m_existingExtId.clear();
    if (!m_extension)
        return;
    m_extCreate->setChecked(ReadFlag(RPref::DlgTrEasy_ExtCreate, 0));
    // When the manager already has the same extension, its ID is kept so that ApplyExtension
    // refers to it instead of adding a duplicate, and the box text says so.
    if (const CSbvExtStd* same = CSbvExtMgr::Get().FindSame(*m_extension)) {
        m_existingExtId = same->ID;
        m_extCreate->setText(QStringLiteral("Use Existing Assembly Extension"));
    }
    m_extCreate->setVisible(m_newStd);
}

void CDlgTraceEasy::SetPlaceAtCursor(bool place)
{
    m_placeAtCursor = place;
    // The position is taken at this call and not at the first show, so moving the mouse in between
    // does not shift the dialog.
    if (place)
        m_cursor = CursorPos();
}

void CDlgTraceEasy::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog can get several show events; placing and selecting happen at the first one, so a
    // later show does not move the window or disturb the user's selection.
    if (m_placed)
        return;
    m_placed = true;
    if (m_placeAtCursor)
        PlaceWindowAt(this, m_cursor);
    m_desc->setFocus();
    m_desc->selectAll();
}

bool CDlgTraceEasy::event(QEvent* e)
{
    // The type test must come before the cast, which is valid only for a CRCommandEvent. A colour
    // change ends here with true, as handled; other events go on to QDialog.
    if (e->type() == CRCommandEvent::EventType() &&
        static_cast<CRCommandEvent*>(e)->m_nId == CTraceStyleCtls::CmdColorChanged) {
        m_style->ReadColors();
        return true;
    }
    return QDialog::event(e);
}

void CDlgTraceEasy::OnHint()
{
    RMessageBox(QStringLiteral("Use \"Save as Standard Trace\" to save these properties in\nyour Trace Templates to use "
                               "for future measurements in this\nproject or any other projects.\n\nTo organize your "
                               "Traces into folders or to delete un-wanted\nTraces, use the \"Edit Traces\" feature in "
                               "the \"Settings\" Tab."),
                MB_OK | MB_ICONINFORMATION, {}, this);
}

void CDlgTraceEasy::accept()
{
    // QDialog::accept closes the dialog with the accepted result, so it runs only after the checks
    // and writes have succeeded or been waived.
    if (CheckOk())
        QDialog::accept();
}

bool CDlgTraceEasy::CheckOk()
{
    const QString desc = m_desc->text();
    // Nothing in this method reads the style controls, so the test relies on m_trace already
    // holding the chosen looks. An answer other than Yes returns to the editor.
    if (!m_trace->IsVisible() &&
        RMessageBox(QStringLiteral("Trace will be invisible against a white background.\nIs that what you want?"),
                    MB_YESNO, {}, this) != IDYES)
        return false;
    // This starts as the user's wish and is cleared below when they go on without a description,
    // so GetSaveAsStd tells what OK settled on.
    m_saveAsStd = m_saveStd->isChecked();
    CSbvStdsDBMgr& stds = CSbvStdsDBMgr::Get();
    bool replace = false;
    if (m_saveAsStd) {
        if (desc.isEmpty()) {
            // In the new-standard mode a trace without a description has no use, so there is no
            // way on; otherwise the user may finish the edit without saving a standard.
            if (m_newStd) {
                RMessageBox(QStringLiteral("You must specify a trace description"), MB_OK, {}, this);
                m_desc->setFocus();
                return false;
            }
            if (RMessageBox(QStringLiteral("The trace cannot be saved as a standard because\nno trace description has "
                                           "been specified\n\n"),
                            MB_YESNO, {}, this) != IDYES)
                return false;
            m_saveAsStd = false;
        } else if (stds.SeekStdTrace(desc, FALSE)) {
            // Yes leads to an update of the stored trace below instead of an add; another answer
            // keeps the dialog open so the description can be changed.
            if (RMessageBox(StdsFmt("A trace with description \"%s\" already exists\n\nDo you want to replace it?", desc),
                            MB_YESNO, {}, this) != IDYES)
                return false;
            replace = true;
        }
    }
    // The description is taken after the questions, so backing out of one of them leaves the old
    // one in m_trace.
    m_trace->Desc = desc;
    if (!m_saveAsStd)
        return true;
    if (replace) {
        CRTraceUpd update(*m_trace);
        if (stds.ApplyTraceAct(update)) {
            m_stdsChanged = true;
            ApplyExtension();
        }
        return true;
    }
    // The extension comes first so that its ID is already in the trace when the new standard is
    // written.
    ApplyExtension();
    QString message;
    m_stdsChanged = stds.AddStdTrace(*m_trace, message);
    return true;
}

// Works once: the extension is released at the end, and a further call returns at the first test.
// The tick is remembered as the next default whether or not it is set.
void CDlgTraceEasy::ApplyExtension()
{
    if (!m_extension)
        return;
    const bool use = m_extCreate->isChecked();
    GetAppPrefs()->WriteInt(RPref::DlgTrEasy_ExtCreate, use ? 1 : 0);
    if (use) {
        // A match found by SetExtension is reused. Otherwise the extension is added, and the ID is
        // read from the manager's stored record, not from the dialog's own object.
        QString id = m_existingExtId;
        QString message;
        if (id.isEmpty()) {
            CSbvExtMgr& mgr = CSbvExtMgr::Get();
            if (const CSbvExtStd* added = mgr.GetStd(mgr.AddStd(*m_extension, &message)))
                id = added->ID;
        }
        m_trace->SetExtID(id);
    }
    m_extension.reset();
}
