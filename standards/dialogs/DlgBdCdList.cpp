// The standard bid-code list: maintenance of the codes and the clipboard import.
#include "standards/dialogs/DlgBdCdList.h"

#include "data/DataLayer.h"
#include "foundation/CsvClip.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ScreenFns.h"
#include "foundation/widgets/BidCodeList.h"
#include "model/records/StdsFmt.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgBdCdProp.h"
#include "standards/dialogs/DlgLayerMnt.h"
#include "standards/dialogs/ListButtons.h"
#include "foundation/widgets/WndPlaceKeeper.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shows the standard bid codes in a sorted list and keeps list, m_codes and database in step while
// codes are added, edited, deleted or pasted. Each list row holds a pointer to an object owned by
// m_codes, so a row has to go before its code does. Edits and deletions go to the database first
// and reach the list only when they succeed, or when the code turns out to be gone. Load rebuilds
// everything from the database, on first show and after a paste.
bool ShiftHeld() { return QGuiApplication::keyboardModifiers() & Qt::ShiftModifier; }

}  // namespace

CDlgBdCdList::CDlgBdCdList(QWidget* parent) : QDialog(parent), m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Standard Bid Code List"));
    // The control's number is its object name; GetButton finds the buttons by the same scheme.
    m_list->setObjectName(QString::number(IdcList));
    m_list->setSortingEnabled(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_list, 0, 0);
    auto* right = new QVBoxLayout;
    AddListButtons(this, right,
                   {{IdcAdd, "Add...", [this] { OnAdd(); }},
                    {IdcEdit, "Edit...", [this] { OnEdit(); }},
                    {IdcDelete, "Delete", [this] { OnDelete(); }},
                    {IdcPaste, "Paste", [this] { OnPaste(); }}});
    right->addStretch(1);
    grid->addLayout(right, 0, 1);
    AddHelpAndClose(this, grid, 1, QStringLiteral("Paste adds code and description pairs copied from a spreadsheet."));
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(0, 1);
    const SIZE minimum = InchesToScreenPx(4, 2);
    setMinimumSize(int(minimum.cx), int(minimum.cy));
    resize(std::max(520, int(minimum.cx)), std::max(380, int(minimum.cy)));

    new CRWndPlaceKeeper(this, RPref::DlgBdCdList_WndPlace);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CDlgBdCdList::UpdateButtons);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { OnEdit(); });
}

CDlgBdCdList::~CDlgBdCdList()
{
    // The rows point at the codes.
    m_list->clear();
}

QPushButton* CDlgBdCdList::GetButton(int id) const { return findChild<QPushButton*>(QString::number(id)); }

void CDlgBdCdList::showEvent(QShowEvent* event)
{
    // The codes are read at the first show only; hiding and showing the dialog again keeps the
    // list and its selection.
    if (!m_loaded) {
        m_loaded = true;
        Load();
    }
    QDialog::showEvent(event);
    m_list->setFocus();
}

void CDlgBdCdList::Load()
{
    m_protected = !MayEditStdBidCodes();
    // The rows go first, because ListBidCodes refills m_codes, which they point into.
    m_list->clear();
    CSbvStdsDBMgr::Get().ListBidCodes(m_codes);
    FillBidCodeList(m_codes, m_list, false);
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    UpdateButtons();
}

void CDlgBdCdList::UpdateButtons()
{
    const bool selected = GetSelBidCode(m_list) != nullptr;
    GetButton(IdcAdd)->setEnabled(!m_protected);
    GetButton(IdcPaste)->setEnabled(!m_protected);
    // Edit needs just a selection and stays enabled when the codes are protected, unlike the other
    // three buttons.
    GetButton(IdcEdit)->setEnabled(selected);
    GetButton(IdcDelete)->setEnabled(selected && !m_protected);
}

void CDlgBdCdList::OnAdd()
{
    AddNewStdBidCode(this, m_codes, m_list);
    UpdateButtons();
    GetButton(IdcAdd)->setFocus();
}

void CDlgBdCdList::OnEdit()
{
    const CRBidCode* selected = GetSelBidCode(m_list);
    if (!selected)
        return;
    CRBidCode stored;
    std::unique_ptr<CRDataRec> row;
    // Reads the code afresh, so that the editor starts from what is stored now and not from the
    // list. The row copy goes to UpdateBidCode, which can then tell whether someone changed the
    // code while the dialog was open.
    if (!CSbvStdsDBMgr::Get().GetBidCode(selected->Code, stored, &row)) {
        RMessageBox(QStringLiteral("Bid code has been deleted by another user"), MB_OK, {}, this);
        Remove(selected);
        return;
    }
    CDlgBdCdProp dlg(this);
    dlg.SetRecord(&stored);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Only the description is taken over from the editor; the code is the key and stays as read.
    stored.Desc = dlg.GetDesc();
    QString message;
    if (!CSbvStdsDBMgr::Get().UpdateBidCode(stored, row.get(), message)) {
        ShowStdsMessage(message, this);
        return;
    }
    int index = -1;
    GetSelBidCode(m_list, &index);
    // The row is taken out and added again, as a new description can change its text and its place
    // in the sorted list. The object in m_codes is overwritten in place, so its address stays the
    // same.
    delete m_list->takeItem(index);
    const auto kept = std::find_if(m_codes.begin(), m_codes.end(), [selected](const auto& c) { return c.get() == selected; });
    **kept = stored;
    m_list->setCurrentRow(AddBidCodeToList(**kept, m_list));
}

void CDlgBdCdList::OnDelete()
{
    const CRBidCode* selected = GetSelBidCode(m_list);
    if (!selected)
        return;
    // Holding Shift skips the question.
    if (!ShiftHeld()) {
        const QString question = StdsFmt("Are you sure you want to delete bid code \"%s\"?", selected->Code);
        if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION, {}, this) != IDYES)
            return;
    }
    QString message;
    if (!CSbvStdsDBMgr::Get().DeleteBidCode(selected->Code, message)) {
        ShowStdsMessage(message, this);
        return;
    }
    // Frees the object behind selected, which must not be used after this call.
    Remove(selected);
}

void CDlgBdCdList::Remove(const CRBidCode* code)
{
    // Stays -1 when no row points at the code; the selection then goes to the first row.
    int row = -1;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->data(Qt::UserRole).value<quintptr>() == quintptr(code))
            row = i;
    }
    if (row >= 0)
        delete m_list->takeItem(row);
    // Comes after the row is deleted, so that no row is left pointing at a freed code.
    std::erase_if(m_codes, [code](const auto& c) { return c.get() == code; });
    if (m_list->count() > 0)
        m_list->setCurrentRow(std::min(std::max(row, 0), m_list->count() - 1));
    UpdateButtons();
}

void CDlgBdCdList::OnPaste()
{
    CRCsvClip clip;
    if (!clip.ReadClipboard()) {
        RMessageBox(QStringLiteral("Clipboard doesn't contain any CSV data"), MB_OK, {}, this);
        return;
    }
    int smallest = 0;
    int largest = 0;
    const int rows = clip.CountRows(&smallest, &largest);
    if (rows == 0) {
        RMessageBox(QStringLiteral("Clipboard data doesn't have any rows"), MB_OK, {}, this);
        return;
    }
    // Smallest and largest row width must both be 2, so a single row with one or three fields
    // turns the whole paste down before anything is stored.
    if (smallest != 2 || largest != 2) {
        RMessageBox(QStringLiteral("Clipboard data must have 2 and only 2 columns"), MB_OK, {}, this);
        return;
    }
    const bool upcase = GetBidCodePrefs().Upcase != 0;
    CSbvStdsDBMgr& stds = CSbvStdsDBMgr::Get();
    int added = 0;
    int updated = 0;
    int failed = 0;
    // Runs on through the clipboard text: two ReadField calls take up one row. Both fields are
    // read before any continue, so a skipped row does not shift the ones after it.
    qsizetype pos = 0;
    for (int i = 0; i < rows; ++i) {
        QString typed;
        QString desc;
        clip.ReadField(pos, typed);
        clip.ReadField(pos, desc);
        // Asked once, with the first pair as a sample and before the first write, so that
        // answering No leaves the database as it was.
        if (i == 0) {
            const QString question = QString::asprintf(
                "Clipboard contains %d bid codes.\nThe first bid code is:\n   Code: %s\n   Desc: %s\nImport the bid codes?",
                rows, qUtf8Printable(typed), qUtf8Printable(desc));
            if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION, {}, this) != IDYES)
                return;
        }
        QString code;
        QString message;
        if (!ValidateBidCode(typed, code, message)) {
            const QString question = QString::asprintf("Bid code \"%s\" is invalid:\n    %s\nImport it anyway?",
                                                       qUtf8Printable(typed), qUtf8Printable(message));
            const int answer = RMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION, {}, this);
            // Cancel ends the import but does not undo it. Codes stored from earlier rows remain,
            // and Load brings them into the list.
            if (answer == IDCANCEL) {
                Load();
                return;
            }
            // A row declined with No is counted neither as stored nor as failed.
            if (answer != IDYES)
                continue;
            // A code accepted against the check is still cut to CodeMax and, if the preference
            // asks for it, put in upper case.
            code = typed.left(CDlgBdCdProp::CodeMax);
            if (upcase)
                code = code.toUpper();
        }
        // Trimmed before it is cut, so that leading blanks do not use up part of DescMax.
        const CRBidCode pair(code, desc.trimmed().left(CDlgBdCdProp::DescMax));
        std::unique_ptr<CRDataRec> row;
        CRBidCode stored;
        // An existing code gets the pasted description, with the row just read as the one to
        // compare against; an unknown code is added. If the list names a code twice, the second
        // pair updates what the first one added, and both are counted.
        if (stds.GetBidCode(pair.Code, stored, &row)) {
            QString ignored;
            if (stds.UpdateBidCode(pair, row.get(), ignored))
                ++updated;
            else
                ++failed;
        } else if (stds.AddBidCode(pair)) {
            ++added;
        } else {
            ++failed;
        }
    }
    Load();
    // Example: of 10 rows, 6 new, 3 known and 1 declined give "6 bid codes added" and "3 bid codes
    // updated", with no third line.
    QString summary = QString::asprintf("%d bid codes added\n%d bid codes updated", added, updated);
    // Writes that failed are told apart, so that a refused or lost code is not reported stored.
    if (failed > 0)
        summary += QString::asprintf("\n%d bid codes could not be stored", failed);
    RMessageBox(summary, MB_OK, {}, this);
}

