// The bid-code lookup: the standard codes that begin with the typed text.
#include "standards/dialogs/DlgBdCdLkup.h"

#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/ScreenFns.h"
#include "foundation/widgets/BidCodeList.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgBdCdProp.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// Lets the user pick one standard bid code by typing how it begins. Each change of the typed text
// runs Fill, which asks the standards database for the matching codes, lists them and selects the
// first; OnSelChanged then copies the selected code and description into the strings that the
// getters return. Pick wraps the whole run for callers, and SetPrefix has to come before the
// dialog is shown, because the first showEvent does the first fill.
CDlgBdCdLkup::CDlgBdCdLkup(int x, int y, QWidget* parent)
    : QDialog(parent), m_prefixEdit(new QLineEdit(this)), m_list(new QListWidget(this)),
      m_new(new QPushButton(QStringLiteral("New..."), this)), m_x(x), m_y(y)
{
    setWindowTitle(QStringLiteral("Bid Code Lookup"));
    m_prefixEdit->setObjectName(QString::number(IdcPrefix));
    m_list->setObjectName(QString::number(IdcList));
    m_new->setObjectName(QString::number(IdcNew));
    // Push buttons in a dialog are auto-default unless told otherwise, so New could take the Enter
    // key meant for OK.
    m_new->setAutoDefault(false);
    m_list->setSortingEnabled(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Bid code starts with :"), this), 0, 0);
    grid->addWidget(m_prefixEdit, 0, 1);
    grid->addWidget(m_new, 0, 2);
    grid->addWidget(m_list, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Double-click a bid code to choose it."), this), 2, 0, 1, 2,
                    Qt::AlignLeft | Qt::AlignBottom);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(box, 2, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    const SIZE minimum = InchesToScreenPx(3, 2);
    setMinimumSize(int(minimum.cx), int(minimum.cy));
    // The larger value wins for each side: if 3 by 2 inches come to 576 by 384 pixels, the dialog
    // opens at that size and not at 380 by 300.
    resize(std::max(380, int(minimum.cx)), std::max(300, int(minimum.cy)));

    connect(box, &QDialogButtonBox::accepted, this, &CDlgBdCdLkup::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CDlgBdCdLkup::reject);
    connect(m_prefixEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_prefix = text;
        Fill();
    });
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CDlgBdCdLkup::OnSelChanged);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        OnSelChanged();
        accept();
    });
    connect(m_new, &QPushButton::clicked, this, &CDlgBdCdLkup::OnNew);
}

CDlgBdCdLkup::~CDlgBdCdLkup()
{
    // The rows point at the codes.
    m_list->clear();
}

void CDlgBdCdLkup::showEvent(QShowEvent* event)
{
    if (!m_sizeReady) {
        m_new->setEnabled(MayEditStdBidCodes());
        {
            // The blocked signal keeps setText from running Fill through textChanged; the single
            // Fill below also covers an empty prefix, for which textChanged would not fire.
            const QSignalBlocker block(m_prefixEdit);
            m_prefixEdit->setText(m_prefix);
        }
        Fill();
        GetAppPrefs()->ReadWndSize(RPref::DlgBdCdLkup_Size, m_x, m_y, this, TRUE);
    }
    QDialog::showEvent(event);
    m_prefixEdit->setFocus();
    m_sizeReady = true;
}

void CDlgBdCdLkup::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Resizes before the end of the first showEvent, the restoring of the stored size among them,
    // must not be written back as the user's choice.
    if (m_sizeReady)
        GetAppPrefs()->WriteWndSize(RPref::DlgBdCdLkup_Size, this);
}

void CDlgBdCdLkup::Fill()
{
    // The rows go before m_codes is refilled, since they point into it.
    m_list->clear();
    CSbvStdsDBMgr& stds = CSbvStdsDBMgr::Get();
    if (m_prefix.isEmpty())
        stds.ListBidCodes(m_codes);
    else
        stds.ListBidCodesFrom(m_prefix, m_codes);
    FillBidCodeList(m_codes, m_list, false);
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    // Called directly so that a fill without matches also empties m_code and m_desc.
    OnSelChanged();
}

void CDlgBdCdLkup::OnSelChanged()
{
    const CRBidCode* code = GetSelBidCode(m_list);
    m_code = code ? code->Code : QString();
    m_desc = code ? code->Desc : QString();
}

void CDlgBdCdLkup::OnNew()
{
    // The new code is listed and selected even if it doesn't begin with the typed text; it stays
    // until the next Fill.
    AddNewStdBidCode(this, m_codes, m_list);
    OnSelChanged();
}

bool CDlgBdCdLkup::Pick(int x, int y, const QString& start, QString& code, QString* desc, QWidget* parent)
{
    CDlgBdCdLkup dlg(x, y, parent);
    dlg.SetPrefix(start);
    // OK with nothing selected counts as Cancel, and the caller's strings stay untouched.
    if (dlg.exec() != QDialog::Accepted || dlg.GetCode().isEmpty())
        return false;
    code = dlg.GetCode();
    if (desc)
        *desc = dlg.GetDesc();
    return true;
}
