// The doxel selection dialog.
#include "editing/tools/DlgDoxSelect.h"

#include "editing/tools/ListBoxDox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ScreenFns.h"
#include "model/doxels/SbvDox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CDlgDoxSelect::CDlgDoxSelect(QWidget* parent) : QDialog(parent), m_list(new CListBoxDox(this))
{
    setWindowTitle(QStringLiteral("Select Measurement"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Press F1 for Help"), this), 0, Qt::AlignLeft | Qt::AlignBottom);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    // OK runs the accept of this class, which reads the selected row.
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgDoxSelect::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgDoxSelect::reject);
    // A double-click names its row itself, so it sets m_chosen and goes straight to
    // QDialog::accept, past the selection check in accept below.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        m_chosen = m_list->GetDox(m_list->row(item));
        QDialog::accept();
    });
    // At least 3 by 1.5 inches, whatever the pixel density of the screen.
    const SIZE minimum = InchesToScreenPx(3, 1.5);
    setMinimumSize(minimum.cx, minimum.cy);
}

// Replaces the earlier candidates. Null entries and filtered measurements get no row, so a row
// number is no index into m_doxels: for null, a measurement and an annotation, with annotations
// only, row 0 is the third entry. Rows are therefore resolved through the list's GetDox.
void CDlgDoxSelect::SetCandidates(const std::vector<CSbvDox*>& doxels, bool annotationsOnly)
{
    m_doxels = doxels;
    m_annotationsOnly = annotationsOnly;
    m_list->clear();
    for (CSbvDox* dox : m_doxels) {
        if (dox && !(annotationsOnly && dox->IsTko()))
            m_list->AddDox(dox);
    }
}

// Takes effect only if called before the first show, which is when the position is used.
void CDlgDoxSelect::SetPos(int x, int y)
{
    m_x = x;
    m_y = y;
}

void CDlgDoxSelect::accept()
{
    m_chosen = m_list->GetDox(m_list->currentRow());
    // The current row can be without a selection, and then it does not count as a choice.
    if (!m_list->currentItem() || !m_list->currentItem()->isSelected())
        m_chosen = nullptr;
    // OK with nothing chosen ends as Cancel does, so an accepted dialog has a chosen doxel.
    if (m_chosen)
        QDialog::accept();
    else
        QDialog::reject();
}

void CDlgDoxSelect::showEvent(QShowEvent* event)
{
    // The stored placement is applied once; a later show leaves the dialog where the user put it.
    if (!m_placed) {
        m_placed = true;
        if (CSbvPrefs* prefs = GetAppPrefs())
            prefs->ReadWndSize(RPref::DlgSelect_WndPlace, m_x, m_y, this, TRUE);
        POINT at{m_x, m_y};
        KeepRectOnScreen(at, frameGeometry().width(), frameGeometry().height());
        move(at.x, at.y);
    }
    QDialog::showEvent(event);
}

void CDlgDoxSelect::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Resizes before the first show come from the layout and are not stored.
    if (m_placed) {
        if (CSbvPrefs* prefs = GetAppPrefs())
            prefs->SaveWndPlace(RPref::DlgSelect_WndPlace, this);
    }
}
