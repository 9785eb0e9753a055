// Item Breakdown Structure: the list of levels, the fields of the chosen one, the checks that
// leaving a level runs, and saving the levels.
#include "worksheet/items/DlgItemBrkdn.h"

#include "foundation/MsgBox.h"
#include "model/projects/SbvItemNode.h"
#include "stores/SbvProjDBMgr.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Gives null both when there is no project database and when it is closed, so the dialog needs one
// test and can run without a project.
CSbvProjDBMgr* Db()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Find();
    return db && db->IsOpen() ? db : nullptr;
}

// Index 0 becomes " 1 " and the description; the number takes two places so that the lines stay
// aligned up to 99. The text goes through UTF-8 because that is how QString::asprintf reads %s.
QString LevelLine(int index, const CSbvItemBrkdn& level)
{
    return QString::asprintf("%2d %s", index + 1, level.Desc.toUtf8().constData());
}

// Shared by the enabling and the check, so a pad character is demanded exactly when its field can
// be typed in.
bool NeedsPadChar(int padding)
{
    return padding == CSbvItemBrkdn::PadAfter || padding == CSbvItemBrkdn::PadBefore;
}

}  // namespace

// Builds the controls, connects them and loads the levels last, since loading fills every field.
// Each control's object name is its numeric id, which is what GetCtrl searches for.
CDlgItemBrkdn::CDlgItemBrkdn(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgItemBrkdn"));
    setWindowTitle(QStringLiteral("Item Breakdown Structure"));
    auto* outer = new QHBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(IdcList));
    outer->addWidget(m_list, 1);
    auto* form = new QFormLayout;
    outer->addLayout(form, 2);
    m_level = new QLabel(this);
    m_level->setObjectName(QString::number(IdcLevel));
    form->addRow(QStringLiteral("Level"), m_level);
    m_desc = new QLineEdit(this);
    m_desc->setObjectName(QString::number(IdcDesc));
    form->addRow(QStringLiteral("Description"), m_desc);
    m_charType = new QComboBox(this);
    m_charType->setObjectName(QString::number(IdcCharType));
    // The data numbers follow the order of the texts and are stored as the level's CharTypeCode,
    // so "None" is 0 and "Anything" is 4. A text put in the middle would change the meaning of
    // saved levels. The padding list below works the same way.
    int data = 0;
    for (const char* text : {"None", "Letters only", "Alpha-numeric", "Numeric only", "Anything"})
        m_charType->addItem(QString::fromLatin1(text), data++);
    form->addRow(QStringLiteral("Characters"), m_charType);
    m_length = new QLineEdit(this);
    m_length->setObjectName(QString::number(IdcLength));
    form->addRow(QStringLiteral("Length"), m_length);
    m_padding = new QComboBox(this);
    m_padding->setObjectName(QString::number(IdcPadding));
    data = 0;
    for (const char* text : {"Pad After", "Pad Before", "Must enter all", "Leave short"})
        m_padding->addItem(QString::fromLatin1(text), data++);
    form->addRow(QStringLiteral("Padding"), m_padding);
    m_padChar = new QLineEdit(this);
    m_padChar->setObjectName(QString::number(IdcPadChar));
    form->addRow(QStringLiteral("Pad Character"), m_padChar);
    m_separator = new QLineEdit(this);
    m_separator->setObjectName(QString::number(IdcSeparator));
    form->addRow(QStringLiteral("Separator"), m_separator);
    auto* edits = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add at end"), this);
    add->setObjectName(QString::number(IdcAdd));
    auto* del = new QPushButton(QStringLiteral("Delete last"), this);
    del->setObjectName(QString::number(IdcDelete));
    edits->addWidget(add);
    edits->addWidget(del);
    form->addRow(edits);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("IDCANCEL"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgItemBrkdn::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgItemBrkdn::reject);
    connect(add, &QPushButton::clicked, this, [this] { AddAtEnd(); });
    connect(del, &QPushButton::clicked, this, [this] { DeleteLast(); });
    // The signal also comes when the code fills the list or moves the row. m_loading holds those
    // back, as they would otherwise run the check on a level that is just being loaded.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_loading && row != m_current)
            Select(row);
    });
    // activated comes from the user's choice alone, not from setCurrentIndex, so loading a level
    // doesn't write to it. The choice is stored at once because ApplyEnabling and ValidateLevel
    // read it from the level.
    connect(m_charType, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (m_current >= 0)
            m_levels[size_t(m_current)]->CharTypeCode = m_charType->itemData(index).toInt();
        ApplyEnabling();
    });
    connect(m_padding, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (m_current >= 0)
            m_levels[size_t(m_current)]->PaddingCode = m_padding->itemData(index).toInt();
        ApplyEnabling();
    });
    // The description follows the typing into the level and its list line, while the length and
    // the two characters wait for ValidateLevel.
    connect(m_desc, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_current < 0)
            return;
        m_levels[size_t(m_current)]->Desc = text;
        if (QListWidgetItem* line = m_list->item(m_current))
            line->setText(LevelLine(m_current, *m_levels[size_t(m_current)]));
    });
    std::vector<std::unique_ptr<CSbvItemBrkdn>> levels;
    if (CSbvProjDBMgr* db = Db())
        db->ListItemBrkdns(levels);
    SetLevels(std::move(levels));
}

// Defined here because the header only declares CSbvItemBrkdn, and destroying the unique_ptrs
// needs the full type.
CDlgItemBrkdn::~CDlgItemBrkdn() = default;

QWidget* CDlgItemBrkdn::GetCtrl(int id) const { return findChild<QWidget*>(QString::number(id)); }

// Takes over the levels and drops the old ones with their edits. The first level is chosen, or -1
// stands for none when the list is empty.
void CDlgItemBrkdn::SetLevels(std::vector<std::unique_ptr<CSbvItemBrkdn>> levels)
{
    m_levels = std::move(levels);
    m_current = m_levels.empty() ? -1 : 0;
    FillList();
    LoadFields();
}

// Clearing and refilling moves the list's current row, so m_loading is set throughout. m_current
// must already fit the new levels when this is called.
void CDlgItemBrkdn::FillList()
{
    m_loading = true;
    m_list->clear();
    for (size_t i = 0; i < m_levels.size(); ++i)
        m_list->addItem(LevelLine(int(i), *m_levels[i]));
    m_list->setCurrentRow(m_current);
    m_loading = false;
}

// With no level chosen the fields are emptied. A code that its combo doesn't know gives index -1
// and a blank combo, and a null character shows as empty text.
void CDlgItemBrkdn::LoadFields()
{
    m_loading = true;
    const CSbvItemBrkdn* level = m_current >= 0 ? m_levels[size_t(m_current)].get() : nullptr;
    m_level->setText(level ? level->Level : QString());
    m_desc->setText(level ? level->Desc : QString());
    m_charType->setCurrentIndex(level ? m_charType->findData(level->CharTypeCode) : -1);
    m_length->setText(level ? QString::number(level->Length) : QString());
    m_padding->setCurrentIndex(level ? m_padding->findData(level->PaddingCode) : -1);
    m_padChar->setText(level && !level->PadChar.isNull() ? QString(level->PadChar) : QString());
    m_separator->setText(level && !level->Separator.isNull() ? QString(level->Separator) : QString());
    // Select can be called without a click in the list, so the row is set here as well.
    m_list->setCurrentRow(m_current);
    m_loading = false;
    ApplyEnabling();
}

void CDlgItemBrkdn::ApplyEnabling()
{
    const CSbvItemBrkdn* level = m_current >= 0 ? m_levels[size_t(m_current)].get() : nullptr;
    m_desc->setEnabled(level);
    m_separator->setEnabled(level);
    m_charType->setEnabled(level);
    m_padding->setEnabled(level);
    // A level without characters may have length 0, so there is nothing to enter.
    m_length->setEnabled(level && level->CharTypeCode != CSbvItemBrkdn::CharNone);
    m_padChar->setEnabled(level && NeedsPadChar(level->PaddingCode));
}

// Runs all the checks before it stores anything, so a refusal leaves the level's length, pad
// character and separator as they were. With no level chosen there is nothing to check and the
// answer is true.
bool CDlgItemBrkdn::ValidateLevel()
{
    if (m_current < 0)
        return true;
    CSbvItemBrkdn& level = *m_levels[size_t(m_current)];
    // Returns false so that a check can refuse and leave in one statement, with the focus on the
    // field to correct.
    const auto refuse = [this](const QString& message, QWidget* focus) {
        RMessageBox(message, MB_OK | MB_ICONEXCLAMATION, {}, this);
        focus->setFocus();
        return false;
    };
    bool number = false;
    const int length = m_length->text().trimmed().toInt(&number);
    // Empty or non-numeric text clears number and is refused like a value out of range: 0 and 40
    // pass, 41 doesn't.
    if (!number || length < 0 || length > 40)
        return refuse(QStringLiteral("Please enter an integer between 0 and 40."), m_length);
    if (m_padChar->text().size() > 1)
        return refuse(QStringLiteral("Please enter no more than 1 character."), m_padChar);
    if (m_separator->text().size() > 1)
        return refuse(QStringLiteral("Please enter no more than 1 character."), m_separator);
    if (m_desc->text().isEmpty())
        return refuse(QStringLiteral("Description required"), m_desc);
    // The stored type is compared with the typed length, as the combo has already written to the
    // level.
    if (level.CharTypeCode != CSbvItemBrkdn::CharNone && length == 0)
        return refuse(QStringLiteral("Non-zero length required"), m_length);
    if (NeedsPadChar(level.PaddingCode) && m_padChar->text().isEmpty())
        return refuse(QStringLiteral("Padding character required"), m_padChar);
    level.Length = length;
    // Empty text becomes a null character, which LoadFields shows as empty again. The test also
    // keeps [0] off an empty string.
    level.PadChar = m_padChar->text().isEmpty() ? QChar() : m_padChar->text()[0];
    level.Separator = m_separator->text().isEmpty() ? QChar() : m_separator->text()[0];
    // Needed for text set by code, which sends no textEdited and so hasn't reached the level yet.
    level.Desc = m_desc->text();
    return true;
}

void CDlgItemBrkdn::Select(int index)
{
    if (index == m_current)
        return;
    if (!ValidateLevel()) {
        // An invalid level keeps the selection where it was.
        m_loading = true;
        m_list->setCurrentRow(m_current);
        m_loading = false;
        return;
    }
    // An index outside the list means no level, which empties and disables the fields.
    m_current = index >= 0 && index < int(m_levels.size()) ? index : -1;
    LoadFields();
}

void CDlgItemBrkdn::AddAtEnd()
{
    if (!ValidateLevel())
        return;
    auto level = std::make_unique<CSbvItemBrkdn>();
    // The level's label is its number from 1 in two places: with three levels present the new one
    // is " 4".
    level->Level = QString::asprintf("%2d", int(m_levels.size()) + 1);
    level->Desc.clear();
    m_levels.push_back(std::move(level));
    // Set before FillList and LoadFields, which both take the row from m_current.
    m_current = int(m_levels.size()) - 1;
    FillList();
    LoadFields();
    m_desc->setFocus();
}

void CDlgItemBrkdn::DeleteLast()
{
    if (m_levels.empty())
        return;
    // The shown level is checked unless it is the one to go, so an unfinished new level can be
    // removed without completing it first.
    if (m_current != int(m_levels.size()) - 1 && !ValidateLevel())
        return;
    m_levels.pop_back();
    // The new last level is chosen. Deleting the only one gives 0 - 1 = -1, which is the mark for
    // none.
    m_current = int(m_levels.size()) - 1;
    FillList();
    LoadFields();
}

void CDlgItemBrkdn::accept()
{
    // Checking the shown level is enough to collect the edits, because moving away from another
    // one has already taken its fields.
    if (!ValidateLevel())
        return;
    if (CSbvProjDBMgr* db = Db()) {
        db->SaveItemBrkdns(m_levels);
        // Reloaded after the save so that code checks made through the database use the new
        // levels.
        db->ReloadItemBrkdns();
    }
    QDialog::accept();
}
