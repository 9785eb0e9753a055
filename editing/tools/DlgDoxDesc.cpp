// The description dialog.
#include "editing/tools/DlgDoxDesc.h"

#include "drawing/dialogs/DlgFontEdit.h"
#include "editing/editor/DoxDescVals.h"
#include "editing/editor/SbvDoxEd.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ScreenFns.h"
#include "foundation/widgets/OwnerBtns.h"
#include "foundation/widgets/TextLimit.h"
#include "guikit/GuiSmallCtrls.h"
#include "stores/SbvProjDBMgr.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimerEvent>

namespace {

const QString kSavePrompt = QStringLiteral("Press Enter to save changes");

// A COLORREF keeps red in its lowest byte, the reverse of Qt's packed colours, so the parts are
// taken out one by one: 0x0000FF is pure red here.
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

CEditDesc::CEditDesc(CDlgDoxDesc& dialog) : QPlainTextEdit(&dialog), m_dialog(dialog)
{
    // Tab types a tab character into the description instead of moving to the next control.
    setTabChangesFocus(false);
}

void CEditDesc::keyPressEvent(QKeyEvent* event)
{
    // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The key does not reach the base class, so no line break gets into the text that is about to
    // be saved.
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        m_dialog.SaveAndClose();
        return;
    }
    if (enter) {
        // Shift+Enter: a new line, not a paragraph separator of the widget's own.
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

CDlgDoxDesc::CDlgDoxDesc(QWidget* parent)
    : QDialog(parent), m_edit(new CEditDesc(*this)), m_font(new CRXButtonIcon(this)),
      m_color(new CRBtnColor(this)), m_ok(new CRXButtonIcon(this))
{
    setWindowTitle(kSavePrompt);
    // The editor keeps no more of a description than this.
    LimitTextField(m_edit, CSbvProjDBMgr::ColumnSize(Doxels_DoxDesc), CSbvDoxEd::kMaxDescChars);
    // The color button reports a pick with a CRCommandEvent that carries this number; event()
    // looks for it.
    m_color->m_nCmd = kCmdColor;
    m_color->setText(QStringLiteral("Color"));
    m_font->setToolTip(QStringLiteral("Font"));
    m_font->SetIcon(kIconFont, 16, 0);
    m_ok->setToolTip(QStringLiteral("OK"));
    m_ok->SetIcon(kIconOk, 16, 0);
    // The edit spans four rows beside three buttons. The empty fourth row takes the spare height,
    // which keeps the buttons together at the top.
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_edit, 0, 0, 4, 1);
    grid->addWidget(m_font, 0, 1, Qt::AlignTop);
    grid->addWidget(m_color, 1, 1, Qt::AlignTop);
    grid->addWidget(m_ok, 2, 1, Qt::AlignTop);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 1);
    connect(m_ok, &QPushButton::clicked, this, &CDlgDoxDesc::SaveAndClose);
    connect(m_font, &QPushButton::clicked, this, &CDlgDoxDesc::EditFont);
}

// The values go into the fields before exec, because showEvent fills the controls from them. On
// Cancel vals is left untouched, even if the font or color was changed in the dialog.
bool CDlgDoxDesc::Run(RDoxDescVals& vals, QWidget* parent)
{
    CDlgDoxDesc dlg(parent);
    dlg.Kind = vals.Kind;
    dlg.FontAllowed = vals.FontAllowed;
    dlg.Font = vals.Font;
    dlg.BkColor = vals.BkColor;
    dlg.TextColor = vals.TextColor;
    dlg.Text = vals.Text;
    dlg.Placed = vals.Placed;
    dlg.X = vals.X;
    dlg.Y = vals.Y;
    dlg.LabelMoved = vals.LabelMoved;
    dlg.Prompt = vals.Prompt;
    if (dlg.exec() != QDialog::Accepted)
        return false;
    vals.Text = dlg.Text;
    vals.Font = dlg.Font;
    vals.FontChanged = dlg.FontChanged;
    vals.TextColor = dlg.TextColor;
    vals.TextColorChanged = dlg.TextColorChanged;
    vals.X = dlg.X;
    vals.Y = dlg.Y;
    vals.LabelMoved = dlg.LabelMoved;
    return true;
}

void CDlgDoxDesc::EditFont()
{
    CDlgFontEdit dlg(this);
    dlg.SetFont(Font);
    dlg.SetSample(m_edit->toPlainText(), BkColor, TextColor);
    dlg.EnableRotation(true);
    // Cancel and an unchanged font end alike, so FontChanged tells of a real difference.
    if (dlg.exec() != QDialog::Accepted || dlg.GetFont().Equal(Font))
        return;
    Font.Assign(dlg.GetFont());
    FontChanged = 1;
    ApplyFont();
}

void CDlgDoxDesc::SaveAndClose()
{
    // The typed text reaches Text only here; a rejected dialog keeps the text it was opened with.
    Text = m_edit->toPlainText();
    accept();
}

// If no screen font can be had, the edit keeps the one it has.
void CDlgDoxDesc::ApplyFont()
{
    m_displayFont = Font;
    if (const QFont* f = m_displayFont.GetCFont(0))
        m_edit->setFont(*f);
}

void CDlgDoxDesc::ApplyColors()
{
    // The palette is changed as a copy and set back whole, so the roles not named here keep their
    // colors.
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, ToQColor(BkColor));
    pal.setColor(QPalette::Text, ToQColor(TextColor));
    m_edit->setPalette(pal);
    m_edit->update();
}

void CDlgDoxDesc::StepCaption()
{
    // CaptionToggle starts at 1, so the first tick, after 5 seconds, shows the hint and the
    // second, after 10, brings the save prompt back.
    if (CaptionToggle) {
        const QString hint = Kind == KindLabel  ? QStringLiteral("Move window to move text display")
                             : Kind == KindText ? QStringLiteral("Press Shift/Enter for new line")
                                                : QStringLiteral("ERROR!");
        setWindowTitle(hint);
    } else {
        setWindowTitle(kSavePrompt);
    }
    CaptionToggle = !CaptionToggle;
}

void CDlgDoxDesc::showEvent(QShowEvent* event)
{
    // Only the first show fills the controls; hiding and showing the dialog again must not
    // overwrite what was typed.
    if (!m_opened) {
        m_opened = true;
        if (FontAllowed)
            ApplyFont();
        m_font->setEnabled(FontAllowed != 0);
        m_edit->setPlainText(Text);
        if (!TextColorAllowed) {
            TextColor = 0;
            m_color->setEnabled(false);
        }
        // The button starts with the same color as TextColor, since event() takes any difference
        // between the two as a new pick.
        m_color->SetColor(TextColor);
        ApplyColors();
        if (Placed) {
            if (CSbvPrefs* prefs = GetAppPrefs())
                prefs->ReadWndSize(RPref::DoxDesc_WndPlace, X, Y, this, TRUE);
            POINT at{X, Y};
            KeepRectOnScreen(at, frameGeometry().width(), frameGeometry().height());
            move(at.x, at.y);
        }
        // A prompt from the caller stays as the caption because the timer is not started and
        // nothing replaces it. Kind 0 and KindOther have no hint to alternate with, so they get no
        // timer either.
        if (!Prompt.isEmpty())
            setWindowTitle(Prompt);
        else if (Kind != 0 && Kind != KindOther)
            m_timer.start(kCaptionMs, this);
        // With everything selected, the first key typed replaces the old description.
        m_edit->selectAll();
        m_edit->ensureCursorVisible();
        m_edit->setFocus();
    }
    QDialog::showEvent(event);
}

void CDlgDoxDesc::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId())
        StepCaption();
    else
        QDialog::timerEvent(event);
}

bool CDlgDoxDesc::event(QEvent* event)
{
    if (event->type() == CRCommandEvent::EventType()) {
        // Picking the color already in use changes nothing and leaves TextColorChanged alone.
        // After a real change the focus returns to the edit, where Enter saves.
        if (static_cast<CRCommandEvent*>(event)->m_nId == kCmdColor && m_color->m_clr != TextColor) {
            TextColor = m_color->m_clr;
            TextColorChanged = 1;
            ApplyColors();
            m_edit->setFocus();
        }
        // Command events with other numbers end here too and do not reach QDialog.
        return true;
    }
    return QDialog::event(event);
}

void CDlgDoxDesc::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // Moves of a hidden dialog do not count. The corner is that of the frame with its title bar,
    // the same corner that move() takes.
    if (isVisible()) {
        X = frameGeometry().left();
        Y = frameGeometry().top();
        LabelMoved = 1;
        PositionSet = 1;
    }
}

void CDlgDoxDesc::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Sizes given before the first show are not the user's and must not replace the stored
    // placement.
    if (m_opened) {
        if (CSbvPrefs* prefs = GetAppPrefs())
            prefs->SaveWndPlace(RPref::DoxDesc_WndPlace, this);
    }
}
