/*
 * Binds the controls of a settings page to named settings. Each Add function creates a control, or
 * just a value, and records it in m_bound with its name, default and limits. LoadPrefs() fills the
 * recorded values from the preferences and shows them, TakeValues() reads the controls back, and
 * SavePrefs() writes the recorded values without looking at the controls. TakeValues() must
 * therefore have succeeded before SavePrefs(), and the Add and Skip calls belong before
 * LoadPrefs(). A spin box with separate limits for stepping and typing, and helpers for choosing
 * folders, complete the page.
 */
#include "shell/PrefPage.h"

#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/OwnerBtns.h"
#include "guikit/GuiXTree.h"
#include "projects/dialogs/DlgRFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

CRPrefSpin::CRPrefSpin(int spinMin, int spinMax, QWidget* parent)
    : QSpinBox(parent), m_spinMin(spinMin), m_spinMax(spinMax)
{
    // The field takes any typed number; the page checks it on OK.
    setRange(-999999, 999999);
    setAccelerated(true);
}

void CRPrefSpin::stepBy(int steps)
{
    // A typed value may lie outside the stepping limits; one step brings it back in. With limits 0
    // to 100, stepping down from 500 computes 499 and sets 100.
    setValue(std::clamp(value() + steps * singleStep(), m_spinMin, m_spinMax));
    selectAll();
}

QAbstractSpinBox::StepEnabled CRPrefSpin::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    // Above the maximum only the down arrow works, below the minimum only the up arrow, so a stray
    // value can always be stepped back towards the range.
    if (value() < m_spinMax)
        enabled |= StepUpEnabled;
    if (value() > m_spinMin)
        enabled |= StepDownEnabled;
    return enabled;
}

CRPrefPage::CRPrefPage(const QString& tabText, int templateId, QWidget* parent)
    : QWidget(parent), m_tabText(tabText), m_templateId(templateId)
{
}

CRPrefPage::~CRPrefPage() = default;

CRPrefSpin* CRPrefPage::AddInt(QFormLayout* form, const QString& label, QLatin1String setting, int dflt, int min,
                               int max, int spinMin, int spinMax)
{
    // Reversed stepping limits mean "none given": the arrows then use the limits that are checked
    // on OK.
    if (spinMin > spinMax) {
        spinMin = min;
        spinMax = max;
    }
    auto* spin = new CRPrefSpin(spinMin, spinMax, this);
    spin->setObjectName(QString(setting));
    if (form)
        form->addRow(label, spin);
    m_bound.push_back({.kind = RKind::Int, .setting = setting, .value = dflt, .dflt = dflt, .min = min, .max = max, .control = spin});
    return spin;
}

// With inverted set, the box shows the opposite of the stored setting. The recorded value follows
// the box; LoadPrefs() and SavePrefs() do the turning.
QCheckBox* CRPrefPage::AddFlag(QFormLayout* form, const QString& label, QLatin1String setting, int dflt,
                               bool inverted)
{
    auto* box = new QCheckBox(label, this);
    box->setObjectName(QString(setting));
    if (form)
        form->addRow(box);
    m_bound.push_back({.kind = RKind::Flag, .setting = setting, .value = dflt, .dflt = dflt, .inverted = inverted, .control = box});
    return box;
}

CRBtnColor* CRPrefPage::AddColor(QFormLayout* form, const QString& label, QLatin1String setting, COLORREF dflt)
{
    auto* btn = new CRBtnColor(this);
    btn->setObjectName(QString(setting));
    btn->setFixedSize(40, 22);
    if (form)
        form->addRow(label, btn);
    m_bound.push_back({.kind = RKind::Color, .setting = setting, .value = int(dflt), .dflt = int(dflt), .control = btn});
    return btn;
}

// What is recorded and stored is an item's data number, not its position, so items can be
// reordered freely. With a keyword table the setting is read and written through it, otherwise as
// an integer. Only the table's pointer is kept, so the table must outlive the page.
QComboBox* CRPrefPage::AddCombo(QFormLayout* form, const QString& label, QLatin1String setting, int dflt,
                                const std::vector<std::pair<QString, int>>& items, const RKwdEntry* kwd)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString(setting));
    for (const auto& [text, data] : items)
        combo->addItem(text, data);
    if (form)
        form->addRow(label, combo);
    m_bound.push_back({.kind = RKind::Combo, .setting = setting, .kwd = kwd, .value = dflt, .dflt = dflt, .control = combo});
    return combo;
}

// A setting without a control: it is loaded and saved like the others, but showing and taking
// values pass over it. The page changes it through SetInt().
void CRPrefPage::AddValue(QLatin1String setting, RKind kind, int dflt)
{
    m_bound.push_back({.kind = kind, .setting = setting, .value = dflt, .dflt = dflt});
}

// Returns the two widgets through the references. The row itself has no parent yet, so the caller
// must put it into a layout.
QLayout* CRPrefPage::AddFolderRow(CRXTreeDir*& tree, QPushButton*& browse)
{
    tree = new CRXTreeDir(this);
    tree->setHeaderHidden(true);
    tree->setFixedHeight(160);
    browse = new QPushButton(QStringLiteral("Browse"), this);
    auto* row = new QHBoxLayout;
    row->addWidget(tree, 1);
    row->addWidget(browse, 0, Qt::AlignTop);
    return row;
}

void CRPrefPage::ShowFolder(CRXTreeDir* tree, const QString& folder)
{
    tree->clear();
    if (!folder.isEmpty())
        tree->ShowPath(folder, false);
}

// Works on a copy, so folder is untouched when the user cancels. An empty folder starts the choice
// at the project directory.
bool CRPrefPage::BrowseFolder(QString& folder, bool allowNewFolder, const QString& title, const QString& prompt)
{
    QString chosen = folder;
    if (chosen.isEmpty())
        if (CSbvPrefs* prefs = GetAppPrefs())
            chosen = prefs->GetProjectDir();
    if (!SelectProjectFolder(chosen, allowNewFolder, title, prompt, this))
        return false;
    folder = chosen;
    return true;
}

void CRPrefPage::SkipRangeCheck(QLatin1String setting)
{
    if (RBound* b = Find(setting))
        b->checkRange = false;
}

// Such a setting gets its default on loading and is not written on saving, though its control is
// still shown and read.
void CRPrefPage::SkipStore(QLatin1String setting)
{
    if (RBound* b = Find(setting))
        b->stored = false;
}

CRPrefPage::RBound* CRPrefPage::Find(QLatin1String setting)
{
    auto it = std::find_if(m_bound.begin(), m_bound.end(), [&](const RBound& b) { return b.setting == setting; });
    return it == m_bound.end() ? nullptr : &*it;
}

const CRPrefPage::RBound* CRPrefPage::Find(QLatin1String setting) const
{
    return const_cast<CRPrefPage*>(this)->Find(setting);
}

// An unknown name gives 0, the same as a recorded 0.
int CRPrefPage::GetInt(QLatin1String setting) const
{
    const RBound* b = Find(setting);
    return b ? b->value : 0;
}

// Changes the recorded value only. A control keeps showing the old one until ShowValues(), and
// TakeValues() would overwrite the new value from it.
void CRPrefPage::SetInt(QLatin1String setting, int value)
{
    if (RBound* b = Find(setting))
        b->value = value;
}

void CRPrefPage::LoadPrefs(CSbvPrefs& prefs)
{
    for (RBound& b : m_bound) {
        // Starting from the default keeps a value of an earlier load from surviving when the page
        // is loaded again.
        b.value = b.dflt;
        if (!b.stored)
            continue;
        const QString name(b.setting);
        switch (b.kind) {
        case RKind::Int:
            prefs.ReadInt(name, b.value);
            break;
        case RKind::Flag:
            prefs.ReadBool(name, b.value);
            if (b.inverted)
                b.value = b.value ? 0 : 1;
            break;
        case RKind::Color: {
            DWORD colour = DWORD(b.dflt);
            prefs.ReadHex(name, colour);
            b.value = int(colour);
            break;
        }
        case RKind::Combo:
            if (b.kwd)
                prefs.ReadKwd(name, b.kwd, b.value);
            else
                prefs.ReadInt(name, b.value);
            break;
        }
    }
    ShowValues();
}

void CRPrefPage::ShowValues()
{
    for (const RBound& b : m_bound) {
        if (!b.control)
            continue;
        switch (b.kind) {
        case RKind::Int:
            static_cast<CRPrefSpin*>(b.control)->setValue(b.value);
            break;
        case RKind::Flag:
            static_cast<QCheckBox*>(b.control)->setChecked(b.value != 0);
            break;
        case RKind::Color:
            static_cast<CRBtnColor*>(b.control)->SetColor(COLORREF(b.value));
            break;
        case RKind::Combo: {
            auto* combo = static_cast<QComboBox*>(b.control);
            // findData() gives -1 for a value no item has, which leaves the box without a
            // selection; TakeValues() then keeps the value as it is.
            combo->setCurrentIndex(combo->findData(b.value));
            break;
        }
        }
    }
}

void CRPrefPage::RangeMessage(QWidget* field, int min, int max)
{
    // The message comes first, so the focus is set after the box has closed.
    RMessageBox(QString::asprintf("Please enter an integer between %d and %d.", min, max),
                MB_OK | MB_ICONEXCLAMATION, QString(), field);
    Fault(field);
}

void CRPrefPage::Fault(QWidget* field)
{
    m_fault = field;
    field->setFocus(Qt::OtherFocusReason);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        spin->selectAll();
    else if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
}

bool CRPrefPage::TakeValues()
{
    // Forgets the field of an earlier failed attempt.
    m_fault = nullptr;
    for (RBound& b : m_bound) {
        if (!b.control)
            continue;
        switch (b.kind) {
        case RKind::Int: {
            auto* spin = static_cast<CRPrefSpin*>(b.control);
            // Turns text still being typed into the value; without it value() could return the
            // number from before the edit.
            spin->interpretText();
            const int value = spin->value();
            // With limits 1 and 50, a typed 75 stops here. Entries before this one have already
            // taken their new values, so a false result must not be followed by SavePrefs().
            if (b.checkRange && (value < b.min || value > b.max)) {
                RangeMessage(spin, b.min, b.max);
                return false;
            }
            b.value = value;
            break;
        }
        case RKind::Flag:
            b.value = static_cast<QCheckBox*>(b.control)->isChecked() ? 1 : 0;
            break;
        case RKind::Color:
            b.value = int(static_cast<CRBtnColor*>(b.control)->m_clr);
            break;
        case RKind::Combo: {
            // Without a selection the stored value stays.
            auto* combo = static_cast<QComboBox*>(b.control);
            if (combo->currentIndex() >= 0)
                b.value = combo->currentData().toInt();
            break;
        }
        }
    }
    return true;
}

bool CRPrefPage::Validate() { return TakeValues(); }

void CRPrefPage::SavePrefs(CSbvPrefs& prefs)
{
    for (const RBound& b : m_bound) {
        if (!b.stored)
            continue;
        const QString name(b.setting);
        switch (b.kind) {
        case RKind::Int:
            prefs.WriteInt(name, b.value);
            break;
        case RKind::Flag:
            // Turns the box's state back into the stored sense: a stored 1 was shown as unchecked,
            // value 0, and is written as 1 again.
            prefs.WriteInt(name, b.inverted ? (b.value ? 0 : 1) : b.value);
            break;
        case RKind::Color:
            prefs.WriteHex(name, DWORD(b.value));
            break;
        case RKind::Combo:
            if (b.kwd)
                prefs.WriteKwd(name, b.kwd, b.value);
            else
                prefs.WriteInt(name, b.value);
            break;
        }
    }
}
