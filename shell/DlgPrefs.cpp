/*
 * Puts the preference pages into one tabbed dialog and runs them through load, check and save.
 * DoModal loads the pages, shows the sheet and saves them once it was accepted; accept stands
 * between, closing the sheet only when each page's Validate has passed. The pages are reached
 * through m_pages, whose order must match the tab indexes. Checking and saving each follow an
 * order of their own.
 */
#include "shell/DlgPrefs.h"

#include "foundation/SbvPrefs.h"
#include "shell/DlgPrefBdCd.h"
#include "shell/DlgPrefCvt.h"
#include "shell/DlgPrefDwg.h"
#include "shell/DlgPrefExp.h"
#include "shell/DlgPrefFile.h"
#include "shell/DlgPrefGen.h"
#include "shell/DlgPrefHint.h"
#include "shell/DlgPrefImp.h"
#include "shell/DlgPrefLook.h"
#include "shell/DlgPrefPSrch.h"
#include "shell/DlgPrefPoints.h"
#include "shell/DlgPrefPrt.h"
#include "shell/DlgPrefXHair.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

CDlgPrefs::CDlgPrefs(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("User Preferences"));
    setProperty("helpId", int(Idd));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("IdcTabs"));
    m_tabs->setUsesScrollButtons(true);
    layout->addWidget(m_tabs);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Press F1 for Help"), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgPrefs::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgPrefs::reject);

    // The drawing page needs a resolution: that of the parent's screen, else of the primary one,
    // else 96.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int dpi = screen ? int(screen->logicalDotsPerInchX()) : 96;
    // Made in this order, shown in the order of the tab indexes.
    m_bdcd = new CDlgPrefBdCd;
    m_file = new CDlgPrefFile;
    m_cvt = new CDlgPrefCvt;
    m_dwg = new CDlgPrefDwg(dpi);
    m_exp = new CDlgPrefExp;
    m_gen = new CDlgPrefGen;
    m_hint = new CDlgPrefHint;
    m_imp = new CDlgPrefImp;
    m_look = new CDlgPrefLook;
    m_points = new CDlgPrefPoints;
    m_prt = new CDlgPrefPrt;
    m_psrch = new CDlgPrefPSrch;
    m_xhair = new CDlgPrefXHair;
    // This order must be that of the Page enum, because the same index picks a page here and a tab
    // in m_tabs. A new page needs its place in the enum, in this list, in kCheckOrder and in the
    // save list of DoModal.
    m_pages = {m_dwg, m_xhair, m_gen, m_file, m_cvt, m_look, m_prt, m_bdcd, m_psrch, m_imp, m_exp, m_hint, m_points};
    for (CRPrefPage* page : m_pages) {
        page->setProperty("helpId", page->GetTemplateId());
        // The pages were made without a parent; addTab gives them one, and they are deleted with
        // the tab widget.
        m_tabs->addTab(page, page->GetTabText());
    }
    m_tabs->setCurrentIndex(PageGen);
}

CDlgPrefs::~CDlgPrefs() = default;

// An index outside 0 to PageCount - 1 gives null.
CRPrefPage* CDlgPrefs::GetPage(int index) const
{
    return index >= 0 && index < PageCount ? m_pages[size_t(index)] : nullptr;
}

// Reads the box alone and does not know how the sheet ended, so the result of DoModal has to be
// looked at too.
bool CDlgPrefs::GetRestart() const { return m_look->GetRestart(); }

void CDlgPrefs::ShowPage(int index)
{
    if (index == m_tabs->currentIndex())
        return;
    // Changing the tab can move the focus, so the old holder is remembered and given it back.
    // QPointer turns null if that widget is deleted meanwhile.
    QPointer<QWidget> focus = QApplication::focusWidget();
    m_tabs->setCurrentIndex(index);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

void CDlgPrefs::accept()
{
    // Differs from the tab order in one place: the import page is checked after the export and
    // hint pages.
    static constexpr int kCheckOrder[] = {PageDwg,  PageXHair, PageGen, PageFile, PageCvt,  PageLook,  PagePrt,
                                          PageBdCd, PagePSrch, PageExp, PageHint, PageImp, PagePoints};
    for (int index : kCheckOrder) {
        CRPrefPage* page = m_pages[size_t(index)];
        // Validate does more than check: some pages copy their controls into members here, and
        // SavePrefs writes those members.
        if (!page->Validate()) {
            // The page comes to the front before its field gets the focus, since ShowPage hands
            // the focus back to the widget that had it.
            ShowPage(index);
            if (QWidget* field = page->GetFaultField())
                field->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    QDialog::accept();
}

int CDlgPrefs::DoModal()
{
    CSbvPrefs* prefs = GetAppPrefs();
    if (!prefs)
        return IDCANCEL;
    // Loading on each run drops edits left over from a sheet that was cancelled before.
    for (CRPrefPage* page : m_pages)
        page->LoadPrefs(*prefs);
    if (exec() != QDialog::Accepted)
        return IDCANCEL;
    // The files and general pages may ask and tell while saving: the sheet is closed by then.
    for (CRPrefPage* page : {static_cast<CRPrefPage*>(m_bdcd), static_cast<CRPrefPage*>(m_file),
                             static_cast<CRPrefPage*>(m_cvt), static_cast<CRPrefPage*>(m_dwg),
                             static_cast<CRPrefPage*>(m_exp), static_cast<CRPrefPage*>(m_gen),
                             static_cast<CRPrefPage*>(m_hint), static_cast<CRPrefPage*>(m_imp),
                             static_cast<CRPrefPage*>(m_look), static_cast<CRPrefPage*>(m_points),
                             static_cast<CRPrefPage*>(m_psrch), static_cast<CRPrefPage*>(m_prt),
                             static_cast<CRPrefPage*>(m_xhair)})
        page->SavePrefs(*prefs);
    return IDOK;
}
