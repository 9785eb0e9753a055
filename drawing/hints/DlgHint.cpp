// The plain hint windows: the templates' captions, texts and buttons, the show box written at
// once, and what each button tells the owner.
#include "drawing/hints/DlgHint.h"

#include "drawing/hints/StatHint.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// Builds a hint dialog from a row of a fixed table and reports its buttons through a callback. The
// constructor finds the row by id and fills in the caption, text and buttons; a click on the show
// box is written to the setting at once. ShowHint opens a modeless hint, giving it owner and
// messages before it appears, while ShowHintModal runs one on the stack until it ends. m_modal
// then decides in OnButton, reject and closeEvent whether closing ends the modal loop or hides the
// window and, after a button, leaves the deletion to the event loop.
struct RHintTemplate {
    int id;
    const char* caption;
    const char* text;
    const char* button;  // the second button, none when null
    const char* cancel;
    const char* show = nullptr;  // the show box's text, when not the common one
};

constexpr RHintTemplate kTemplates[] = {
    {137, "Scale Calibration - Point 1", "Click on the first calibration point.\nYou may zoom or scroll the drawing",
     nullptr, "Cancel"},
    {138, "Scale Calibration - Point 2", "Click on the second calibration point.\nYou may zoom or scroll the drawing",
     "Back", "Cancel"},
    {CDlgHint::IddPanZoom, "More Efficient Zoom/Scroll",
     "Turn the mouse wheel over the drawing to zoom in or out where the cursor points.\n"
     "Use the arrow keys to scroll the drawing.",
     nullptr, "Close"},
    {357, "Drag Pattern Search Rectangle",
     "Click down and drag a rectangle around the pattern to search for.\nYou may zoom or scroll the drawing", nullptr,
     "Cancel"},
    {389, "Drag Search Area Rectangle",
     "Click down and drag a rectangle around the area to search.\nYou may zoom or scroll the drawing", nullptr, "Cancel"},
    {401, "Pattern Search Review on Drawing",
     "Double-click a match on the drawing to select or unselect it.\nYou may zoom or scroll the drawing", nullptr,
     "End Review"},
    {463, "Two Point Alignment - First Point",
     "Click the first alignment point on the OLD (red) drawing\n\nThen click on the first alignment point on the NEW "
     "(blue) drawing.",
     nullptr, "Cancel", "Display this hint during Two Point Alignment"},
    {464, "Two Point Alignment - Second Point",
     "Click the second alignment point on the OLD (red) drawing\n\nThen click on the second alignment point on the NEW "
     "(blue) drawing.",
     nullptr, "Cancel", "Display this hint during Two Point Alignment"},
    // The point-symbol library gives the text.
    {497, "Point Symbol Drag Hint Window", "", nullptr, "Cancel"},
    {516, "Empty Trace Folder Warning",
     "WARNING!\n\n If you do not put any traces or subfolders in a trace folder, it will be deleted automatically "
     "when you end trace editing.",
     nullptr, "Close", "Display this hint for empty trace tree branches"},
};

const RHintTemplate* FindTemplate(int id)
{
    // The result points into the static table, so it stays valid for the whole run. An unknown id
    // gives null, and the constructor then builds a hint without caption or text and with a plain
    // "Cancel".
    const auto* it =
        std::find_if(std::begin(kTemplates), std::end(kTemplates), [id](const RHintTemplate& t) { return t.id == id; });
    return it == std::end(kTemplates) ? nullptr : it;
}

}  // namespace

bool CDlgHint::IsOn(const QString& setting)
{
    // This starting value is the answer when there are no preferences to read.
    int on = 1;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(setting.isEmpty() ? QString(RPref::HintUse_Scale) : setting, on);
    return on != 0;
}

// An empty setting falls back to the scale hints' key just as in IsOn, so the box shows and writes
// the same key that was asked about. Change the two fallbacks together.
CDlgHint::CDlgHint(int templateId, const QString& setting, bool modal, QWidget* parent)
    : QDialog(parent), m_modal(modal), m_setting(setting.isEmpty() ? QString(RPref::HintUse_Scale) : setting)
{
    setObjectName(QStringLiteral("DlgHint%1").arg(templateId));
    const RHintTemplate* t = FindTemplate(templateId);
    if (t)
        setWindowTitle(QString::fromUtf8(t->caption));
    m_showFlag = IsOn(m_setting) ? 1 : 0;

    auto* layout = new QVBoxLayout(this);
    m_text = new CStatHint(this);
    m_text->setObjectName(QString::number(IdcText));
    if (t)
        m_text->SetText(QString::fromUtf8(t->text));
    layout->addWidget(m_text, 1);
    m_show = new QCheckBox(t && t->show ? QString::fromUtf8(t->show) : QStringLiteral("Display this hint next time"), this);
    m_show->setObjectName(QString::number(IdcShow));
    // clicked comes from the user's click and not from setChecked, so filling the box here writes
    // nothing back.
    m_show->setChecked(m_showFlag != 0);
    // The choice holds from the next time the hint would show.
    connect(m_show, &QCheckBox::clicked, this, [this](bool checked) {
        m_showFlag = checked ? 1 : 0;
        if (CSbvPrefs* prefs = GetAppPrefs())
            prefs->WriteInt(m_setting, m_showFlag);
    });
    layout->addWidget(m_show);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // In the table only 138 has a second button ("Back"). For the others m_button stays null, so
    // users of GetButton must check it.
    if (t && t->button) {
        m_button = new QPushButton(QString::fromUtf8(t->button), this);
        m_button->setObjectName(QString::number(IdcButton));
        connect(m_button, &QPushButton::clicked, this, [this] { OnButton(); });
        buttons->addWidget(m_button);
    }
    m_cancel = new QPushButton(QString::fromUtf8(t ? t->cancel : "Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    m_cancel->setDefault(true);
    // The button goes through reject(), which Escape also calls, so both report the same cancel
    // command.
    connect(m_cancel, &QPushButton::clicked, this, &CDlgHint::reject);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    // Only for modeless hints: ShowHintModal keeps its hint on the stack, where Qt must not delete
    // it.
    if (!modal)
        setAttribute(Qt::WA_DeleteOnClose);
}

CDlgHint::~CDlgHint() = default;

void CDlgHint::SetMessages(UINT message, UINT cancelCommand, UINT buttonCommand, bool closeOnButton)
{
    // Without this call the header's defaults hold: message 273 with 32787 for the second button
    // and 32788 for cancel, and the second button closes the hint.
    m_message = message;
    m_cancelCmd = cancelCommand;
    m_buttonCmd = buttonCommand;
    m_closeOnButton = closeOnButton;
}

void CDlgHint::SetExtraText(const QString& text)
{
    // The text is joined on without a separator, so the caller brings its own line breaks, and a
    // second call adds to the first. For template 497, whose text is empty, the extra text is all
    // that shows.
    if (!text.isEmpty())
        m_text->SetText(m_text->GetText() + text);
}

void CDlgHint::OnButton()
{
    // The owner hears of the button while the window is still open. Members are read after the
    // call, so the owner must not destroy the hint inside it.
    if (m_owner)
        m_owner(m_message, m_buttonCmd);
    // When the button does not close the hint, the window stays up and each further press is
    // reported again.
    if (!m_closeOnButton)
        return;
    if (m_modal) {
        accept();
        return;
    }
    // The window goes at once, but the object has to outlive this call: it runs inside the clicked
    // signal of its own child button, so deletion waits for the event loop.
    hide();
    deleteLater();
}

void CDlgHint::reject()
{
    // No owner is told here. The base class hides the dialog and ends exec() with Rejected.
    if (m_modal) {
        QDialog::reject();
        return;
    }
    // A modeless hint without an owner cannot be cancelled: nobody would hear of it.
    if (!m_owner)
        return;
    // As in OnButton, the owner is told first and the deletion is deferred, since the Cancel
    // button's signal may still be running.
    m_owner(m_message, m_cancelCmd);
    hide();
    deleteLater();
}

void CDlgHint::closeEvent(QCloseEvent* event)
{
    // The caption's close box: a modal hint ends, a modeless one only steps aside.
    if (m_modal) {
        // The base handler calls reject() on a visible dialog, which takes the modal branch there.
        QDialog::closeEvent(event);
        return;
    }
    // Ignoring the event keeps WA_DeleteOnClose from acting. The hint lives on hidden, the owner
    // hears nothing, and the owner's pointer remains good.
    event->ignore();
    hide();
}

CDlgHint* ShowHint(RHintOwner owner, int templateId, const QString& setting, QWidget* parent, UINT message,
                   UINT cancelCommand, UINT buttonCommand, bool closeOnButton, const QString& extraText)
{
    // The setting is not tested here, unlike in ShowHintModal. The returned pointer dies soon
    // after a closing button or a cancel is reported, so the owner has to drop it then.
    auto* hint = new CDlgHint(templateId, setting, false, parent);
    hint->SetOwner(std::move(owner));
    hint->SetMessages(message, cancelCommand, buttonCommand, closeOnButton);
    hint->SetExtraText(extraText);
    hint->show();
    return hint;
}

void ShowHintModal(int templateId, const QString& setting, QWidget* parent)
{
    // Tested before the dialog is built, so a hint that is off costs one read of the setting and
    // shows nothing.
    if (!CDlgHint::IsOn(setting))
        return;
    CDlgHint hint(templateId, setting, true, parent);
    // The result is not used: a click on the show box was already stored when it happened,
    // whichever way the hint ends.
    hint.exec();
}
