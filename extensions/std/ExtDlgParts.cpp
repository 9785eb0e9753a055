// Pieces of the extension dialogs.
#include "extensions/std/ExtDlgParts.h"

#include "foundation/SbvPrefs.h"
#include "guikit/GuiGrid.h"
#include "guikit/GuiRoot.h"

#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace {

// Stores the dialog's placement on each move and resize while it is shown.
class CExtPlaceKeeper : public QObject {
public:
    // The dialog is the parent, so the filter is destroyed along with it.
    CExtPlaceKeeper(const QString& key, QDialog* dialog) : QObject(dialog), m_key(key), m_dialog(dialog) {}

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Events before the dialog is shown are ignored, so sizing during construction does not
        // overwrite the stored place.
        if (watched == m_dialog && (e->type() == QEvent::Move || e->type() == QEvent::Resize) &&
            m_dialog->isVisible()) {
            if (CSbvPrefs* prefs = GetAppPrefs())
                prefs->SaveWndPlace(m_key, m_dialog);
        }
        // The event is only observed; false lets the dialog handle it as usual.
        return false;
    }

private:
    QString m_key;
    QDialog* m_dialog;
};

} // namespace

// Restores the stored placement, then starts recording changes. The filter is installed last so
// that it does not see the restoring itself.
void KeepModalPlace(const QString& key, QDialog* dialog)
{
    if (!dialog)
        return;
    CSbvPrefs* prefs = GetAppPrefs();
    WINDOWPLACEMENT place;
    if (prefs && prefs->ReadWndPlace(key, place, TRUE)) {
        const RECT& r = place.rcNormalPosition;
        // An empty rectangle is ignored and the caller's size stays. Left 100 and right 520 give a
        // width of 420.
        if (r.right > r.left && r.bottom > r.top)
            dialog->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (place.showCmd == SW_SHOWMAXIMIZED)
            dialog->setWindowState(Qt::WindowMaximized);
    }
    dialog->installEventFilter(new CExtPlaceKeeper(key, dialog));
}

QPushButton* ExtDlgButton(QWidget* parent, int id, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    // Buttons in a dialog are auto-default otherwise, and Enter would press the focused one
    // instead of the default button.
    button->setAutoDefault(false);
    return button;
}

void AddHelpLine(QBoxLayout* layout, QWidget* parent)
{
    auto* help = new QLabel(QStringLiteral("Press F1 for Help"), parent);
    help->setObjectName(QStringLiteral("1462"));
    layout->addWidget(help, 0, Qt::AlignLeft | Qt::AlignBottom);
}

QPushButton* AddOkCancelBar(QBoxLayout* layout, QDialog* dialog)
{
    auto* bar = new QHBoxLayout;
    AddHelpLine(bar, dialog);
    bar->addStretch(1);
    QPushButton* ok = ExtDlgButton(dialog, IDOK, QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    QPushButton* cancel = ExtDlgButton(dialog, IDCANCEL, QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    bar->addWidget(ok);
    bar->addWidget(cancel);
    layout->addLayout(bar);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return ok;
}

int RExtGridRows::FocusRecord() const
{
    CRGuiGrid::FocusCell cell;
    if (!grid || !grid->GetFocusCell(cell))
        return -1;
    // A focus cell beyond the records counts as no focus.
    return cell.record >= 0 && cell.record < count() ? cell.record : -1;
}

void RExtGridRows::FocusRow(int record, int col) const
{
    if (record < 0)
        return;
    // The record is scrolled into view and the rows rebuilt before the focus cell is set on it.
    scrollToShow(record);
    grid->Rebuild(0);
    root->Relayout();
    grid->SetFocusCell(col, record, -1);
    root->setFocus();
    root->update();
    updateButtons();
}

void RExtGridRows::DeleteFocused() const
{
    const int record = FocusRecord();
    if (record < 0)
        return;
    // The column must be read before the focus is dropped.
    const int col = std::max(0, grid->GetFocusColumn());
    int dropCol = -1;
    int dropRow = -1;
    grid->DropFocus(dropCol, dropRow);
    // The grid counts rows from its top record: record 12 with top index 10 is row 2.
    grid->DeleteRow(record - grid->GetTopIndex());
    const int left = count();
    if (left == 0) {
        grid->Rebuild(0);
        root->Relayout();
        updateButtons();
        return;
    }
    // The next record has taken the deleted one's index; after deleting the last, the new last one
    // gets the focus.
    FocusRow(std::min(record, left - 1), col);
}

bool RExtGridRows::MoveFocused(int step, const std::function<void(int, int)>& move) const
{
    const int record = FocusRecord();
    const int to = record + step;
    // The record needs its own test, as no focus (-1) with step 1 would give target 0. CanLeave
    // comes last, so it is asked only when the move is possible.
    if (record < 0 || to < 0 || to >= count() || !root->CanLeave())
        return false;
    const int col = std::max(0, grid->GetFocusColumn());
    int dropCol = -1;
    int dropRow = -1;
    grid->DropFocus(dropCol, dropRow);
    move(record, to);
    FocusRow(to, col);
    return true;
}
