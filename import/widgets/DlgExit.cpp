/*
 * Asks the questions that come up on leaving a part of the import. Run picks the wording from the
 * mode and the session's counts, settles the simple cases without the window, and otherwise turns
 * the window's result into the code its caller acts on. The second dialog stands apart: it asks
 * about one skipped page and reports the button pressed, with keeping as the fallback.
 */
#include "import/widgets/DlgExit.h"

#include "foundation/PrefNames.h"
#include "import/widgets/VrnoDlg.h"

#include "foundation/MsgBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CVrnoDlgExit::CVrnoDlgExit(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Exit Import"));
    auto* layout = new QVBoxLayout(this);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_exit = new QRadioButton(QStringLiteral("Exit Drawing Import"), this);
    m_other = new QRadioButton(this);
    m_purge = new QCheckBox(this);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QDialogButtonBox::Ok);
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(m_status);
    layout->addWidget(m_exit);
    layout->addWidget(m_purge);
    layout->addWidget(m_other);
    layout->addWidget(buttons);
    connect(m_exit, &QRadioButton::toggled, this, &CVrnoDlgExit::UpdateControls);
    connect(m_other, &QRadioButton::toggled, this, &CVrnoDlgExit::UpdateControls);
    // The dialog result carries the choice: 1 for leaving, 2 for the other button. Cancel, Esc and
    // closing go through reject and give 0, so these numbers must stay distinct from 0.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (m_exit->isChecked())
            done(1);
        else if (m_other->isChecked())
            done(2);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CVrnoDlgExit::Setup(const QString& other, const QString& status, bool cancelShown, bool purgeOffered, int files)
{
    m_other->setText(other);
    m_status->setText(status);
    m_cancel->setVisible(cancelShown);
    // The box needs both an offer from the caller and at least one complete file; with 0 files it
    // stays hidden whatever the mode.
    m_purge->setVisible(purgeOffered && files > 0);
    m_purge->setText(QString::asprintf("Delete the %d files for which import is complete", files));
    m_exit->setChecked(true);
    UpdateControls();
}

// Purging goes only with leaving, so the box is greyed while the other choice is on. It keeps its
// check mark then, and Run ignores the mark because it reads the box only for result 1.
void CVrnoDlgExit::UpdateControls()
{
    m_purge->setEnabled(m_exit->isChecked());
    m_ok->setEnabled(m_exit->isChecked() || m_other->isChecked());
}

// Skipped drawings count as dealt with. With total 10, processed 3 and skipped 2, done is 5 and
// rest is 5, so mode 1 opens the window with the mixed status text, offers the purge box and
// returns 3 if the second choice is taken. With processed and skipped both 0, the same mode uses
// the "none have been imported" text and no box.
int CVrnoDlgExit::Run(int mode, const RVrnoImpCounts& counts, bool& purge, QWidget* parent)
{
    const int done = counts.processed + counts.skipped;
    const int rest = counts.total - done;
    const QString some = QString::asprintf(
        "You have imported %d drawings and skipped %d drawings but %d drawings have NOT been processed yet",
        counts.processed, counts.skipped, rest);
    QString other;
    QString status;
    bool cancelShown = true;
    bool purgeOffered = false;
    int otherCode = 2;
    if (mode == 1) {
        if (counts.total == 0)
            return 1;
        // With nothing left to name there is no second choice to offer, so a plain question
        // replaces the window: Yes and No both leave and differ only in purge, while Cancel stays.
        if (rest == 0) {
            const int answer = RMessageBox(
                QString::asprintf("Exiting import.\nDelete the %d files for which import is complete?", counts.completeFiles),
                MB_YESNOCANCEL | MB_ICONQUESTION, {}, parent);
            purge = answer == IDYES;
            return answer == IDCANCEL ? 0 : 1;
        }
        // The user is already at the drawing list in mode 1, so the other choice leads on to
        // naming; in the remaining modes it leads back to the list, the default of 2.
        otherCode = 3;
        if (done > 0) {
            other = QStringLiteral("Begin renaming the remaining drawings");
            status = some;
            purgeOffered = true;
        } else {
            other = QStringLiteral("Begin renaming and importing the drawings you have selected");
            status = QString::asprintf("You have selected %d drawings but none have been imported yet.", counts.total);
        }
    } else if (mode == 2) {
        if (done > 0) {
            other = QStringLiteral("Review the drawings in the drawing list");
            status = some;
            purgeOffered = true;
        } else {
            other = QStringLiteral("Add more drawings to the drawing list");
            status = QString::asprintf("You have select %d drawings but NONE of them have been imported yet.", counts.total);
        }
    } else {
        other = QStringLiteral("Review the drawings you have imported");
        status = QString::asprintf("Rename Complete.  %d drawings were imported and %d were skipped", counts.processed,
                                   counts.skipped);
        cancelShown = false;
        purgeOffered = true;
    }
    CVrnoDlgExit dlg(parent);
    dlg.Setup(other, status, cancelShown, purgeOffered, counts.completeFiles);
    const int result = dlg.exec();
    if (result == 1) {
        // isHidden is tested rather than isVisible because the dialog has closed by now, and a
        // child of a closed window is never visible. isHidden still tells whether Setup hid the
        // box itself.
        purge = !dlg.m_purge->isHidden() && dlg.m_purge->isChecked();
        return 1;
    }
    purge = false;
    // The window's 2 only means "the other choice"; otherCode turns it into the place to go.
    // Anything else is a cancel and means stay.
    return result == 2 ? otherCode : 0;
}

CVrnoDlgDltSkip::CVrnoDlgDltSkip(const QString& path, int page, QWidget* parent) : QDialog(parent)
{
    KeepImpPlacement(*this, QString(RPref::ImportDlgDltSkipPos), 0, 0);
    setWindowTitle(QStringLiteral("Purge Skipped File"));
    auto* layout = new QGridLayout(this);
    auto* text = new QLabel(
        QStringLiteral("The file/page below was skipped during import.  Do you still want to delete the source file?"), this);
    text->setWordWrap(true);
    layout->addWidget(text, 0, 0, 1, 4);
    auto* file = new QLineEdit(path, this);
    file->setReadOnly(true);
    // A page number of 0 or below leaves the field empty.
    auto* pageText = new QLineEdit(page > 0 ? QString::number(page) : QString(), this);
    pageText->setReadOnly(true);
    layout->addWidget(new QLabel(QStringLiteral("File :"), this), 1, 0);
    layout->addWidget(file, 1, 1, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Page :"), this), 2, 0);
    layout->addWidget(pageText, 2, 1);
    const struct {
        const char* text;
        int answer;
    } buttons[] = {{"Keep File", PurgeKeep}, {"Keep All Skipped", PurgeKeepAll}, {"Delete File", PurgeDelete},
                   {"Delete All Skipped", PurgeDeleteAll}};
    int column = 0;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        // The answer is copied for the lambda, since the button table is a local that is gone by
        // the time a button is clicked. The click stores it before accept ends the dialog, so Ask
        // finds it set.
        const int answer = b.answer;
        connect(button, &QPushButton::clicked, this, [this, answer] {
            m_answer = answer;
            accept();
        });
        layout->addWidget(button, 3, column++);
        // Keeping is the default and has the focus, so pressing Enter straight away deletes
        // nothing.
        if (answer == PurgeKeep) {
            button->setDefault(true);
            button->setFocus();
        }
    }
}

// Only an accepted dialog has a button's answer; Esc or closing the window falls back to keeping
// this one file, not all skipped ones.
int CVrnoDlgDltSkip::Ask(const QString& path, int page, QWidget* parent)
{
    CVrnoDlgDltSkip dlg(path, page, parent);
    return dlg.exec() == QDialog::Accepted ? dlg.Answer() : PurgeKeep;
}
