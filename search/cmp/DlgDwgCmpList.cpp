/*
 * Runs the drawing window's comparison command on the open page: loads the page's comparison
 * records, lets the user pick one and applies the outcome to the drawing. Adding, showing and
 * hiding end the dialog with a result code that Run acts on after exec returns, while deleting and
 * editing happen with the list still open. The list rows follow the order of m_cmps and m_selected
 * points to a record in it, so reloading the records must be followed by refilling the list and
 * renewing the selection.
 */
#include "search/cmp/DlgDwgCmpList.h"

#include "drawing/imaging/WaitCursor.h"
#include "drawing/window/WndDwg.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/drawing/SorbelDwg.h"
#include "search/cmp/DlgDwgCmpAlign.h"
#include "search/cmp/DlgDwgCmpProp.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

// The window must already hold a drawing, because GetDwg is dereferenced here and the reference is
// kept for the dialog's life.
CDlgDwgCmpList::CDlgDwgCmpList(CRWndDwg& wnd, QWidget* parent) : QDialog(parent), m_wnd(wnd), m_dwg(*wnd.GetDwg())
{
    setWindowTitle(QStringLiteral("Drawing Comparison List"));
    setObjectName(QStringLiteral("DlgDwgCmpList"));
    auto* grid = new QGridLayout(this);
    m_list = new QListWidget(this);
    grid->addWidget(m_list, 0, 0, 4, 1);
    m_add = new QPushButton(QStringLiteral("Add..."), this);
    m_show = new QPushButton(QStringLiteral("Show"), this);
    m_props = new QPushButton(QStringLiteral("Properties..."), this);
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    grid->addWidget(m_add, 0, 1);
    grid->addWidget(m_show, 1, 1);
    grid->addWidget(m_props, 2, 1);
    grid->addWidget(m_delete, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Press F1 for Help"), this), 4, 0);
    grid->setRowStretch(3, 1);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the list
    // would then press one of them.
    for (QPushButton* b : {m_add, m_show, m_props, m_delete})
        b->setAutoDefault(false);
    resize(420, 260);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int) { OnSelection(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        if (m_selected && IsShown(*m_selected))
            EndWith(ResultShow);
    });
    connect(m_add, &QPushButton::clicked, this, [this] { EndWith(ResultAdd); });
    connect(m_show, &QPushButton::clicked, this, &CDlgDwgCmpList::OnShow);
    connect(m_props, &QPushButton::clicked, this, &CDlgDwgCmpList::OnProps);
    connect(m_delete, &QPushButton::clicked, this, &CDlgDwgCmpList::OnDelete);
}

CDlgDwgCmpList::~CDlgDwgCmpList() = default;

bool CDlgDwgCmpList::IsShown(const CSbvDwgCmp& record) const
{
    // An empty m_shownId means that nothing is shown; without the first test a record with an
    // empty ID would match it.
    return !m_shownId.isEmpty() && record.DwgCmpID == m_shownId;
}

void CDlgDwgCmpList::ReadRecords()
{
    m_selected = nullptr;
    m_cmps.clear();
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Get())
        db->ListDwgCmps(m_dwg.GetID(), m_dwg.GetImgPage(), m_cmps);
}

void CDlgDwgCmpList::Fill()
{
    // Clearing and refilling must not run OnSelection halfway, when rows and records do not match
    // yet. The callers set the row and call OnSelection afterwards.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const auto& cmp : m_cmps) {
        QString text = cmp->Desc;
        if (text.isEmpty())
            text += QStringLiteral(" (no description)");
        if (IsShown(*cmp))
            text += QStringLiteral(" (showing)");
        m_list->addItem(text);
    }
}

void CDlgDwgCmpList::UpdateButtons()
{
    for (QPushButton* b : {m_delete, m_props, m_show})
        b->setEnabled(m_selected != nullptr);
    m_show->setText(m_selected && IsShown(*m_selected) ? QStringLiteral("Hide") : QStringLiteral("Show"));
}

void CDlgDwgCmpList::OnSelection()
{
    const int row = m_list->currentRow();
    // Without a current row the index is -1, which gives a null selection and so disables Delete,
    // Properties and Show.
    m_selected = row >= 0 && size_t(row) < m_cmps.size() ? m_cmps[size_t(row)].get() : nullptr;
    UpdateButtons();
}

void CDlgDwgCmpList::EndWith(int result)
{
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->SaveWndPlace(QString(RPref::DwgCmp_ListWnd), this);
    done(result);
}

void CDlgDwgCmpList::OnShow()
{
    if (m_selected)
        EndWith(IsShown(*m_selected) ? ResultHide : ResultShow);
}

void CDlgDwgCmpList::OnDelete()
{
    if (!m_selected)
        return;
    if (IsShown(*m_selected)) {
        // The comparison leaves the drawing before its record is deleted, and clearing m_shownId
        // keeps the refilled list from marking a row as showing.
        m_dwg.EndDwgCmp();
        m_wnd.Repaint();
        m_shownId.clear();
    }
    QString error;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!db || !db->DeleteDwgCmp(m_selected->DwgCmpID, error))
        RMessageBox(error.isEmpty() ? QStringLiteral("Drawing comparison already deleted") : error, MB_OK | MB_ICONEXCLAMATION,
                    {}, this);
    // The records are read again even after a failed delete, so that the list follows the
    // database. OnSelection is called directly because setting row -1 sends no signal when the row
    // is already -1.
    ReadRecords();
    Fill();
    m_list->setCurrentRow(-1);
    OnSelection();
}

void CDlgDwgCmpList::OnProps()
{
    if (!m_selected)
        return;
    CDlgDwgCmpProp prop(m_dwg, this);
    prop.EditExisting(*m_selected);
    if (prop.exec() != QDialog::Accepted || !prop.IsModified())
        return;
    QString error;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!db || !db->UpdateDwgCmp(prop.Record(), error)) {
        RMessageBox(error, MB_OK | MB_ICONEXCLAMATION, {}, this);
        return;
    }
    // The list itself is not refilled; the record held here follows.
    *m_selected = prop.Record();
}

void CDlgDwgCmpList::AddNew()
{
    CDlgDwgCmpProp prop(m_dwg, parentWidget());
    if (prop.exec() != QDialog::Accepted)
        return;
    int started = 0;
    {
        // The inner block ends the wait cursor before the window is repainted and the alignment
        // dialog opens.
        CRWaitCursor wait;
        started = m_dwg.OpenDwgCmp(prop.Record(), true);
    }
    m_wnd.Repaint();
    if (started)
        CDlgDwgCmpAlign::Open(m_wnd);
}

void CDlgDwgCmpList::Run()
{
    ReadRecords();
    // With no records the dialog is skipped and this starting value leads straight to AddNew.
    int result = ResultAdd;
    if (!m_cmps.empty()) {
        const CSbvDwgCmp* shown = m_dwg.GetDwgCmp();
        m_shownId = shown ? shown->DwgCmpID : QString();
        Fill();
        // The shown comparison is preselected; when none of the records is shown, row 0 is.
        int row = 0;
        for (size_t i = 0; i < m_cmps.size(); ++i) {
            if (IsShown(*m_cmps[i]))
                row = int(i);
        }
        m_list->setCurrentRow(row);
        OnSelection();
        if (CSbvPrefs* prefs = GetAppPrefs())
            PlaceBeforeShowing(*prefs, QString(RPref::DwgCmp_ListWnd), *this);
        (m_selected ? static_cast<QWidget*>(m_list) : m_add)->setFocus();
        result = exec();
        // Only a rejected dialog saves its position here, since the other results come through
        // EndWith, which has saved it already.
        if (result == QDialog::Rejected) {
            if (CSbvPrefs* prefs = GetAppPrefs())
                prefs->SaveWndPlace(QString(RPref::DwgCmp_ListWnd), this);
        }
    }
    switch (result) {
    case ResultAdd: AddNew(); return;
    case ResultShow:
        if (m_selected) {
            CRWaitCursor wait;
            m_dwg.OpenDwgCmp(*m_selected, false);
        }
        break;
    case ResultHide: m_dwg.EndDwgCmp(); break;
    default: break;
    }
    m_wnd.Repaint();
}
