// The pattern dialog: editor and bar, review percentage, turns, exclusion, search at once, and
// the area list stored per drawing page.
#include "search/mgr/DlgPSrchPat.h"

#include "search/wnd/PSrchPatBar.h"
#include "search/wnd/WndPSrchPat.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/drawing/SorbelDwg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// "Dwg%s.%d/PSrchArea2": the names of the areas chosen last, ',' separated, '\' escaping.
QString AreaPref(const CSorbelDwg& dwg)
{
    return QString::asprintf("Dwg%s.%d/PSrchArea2", dwg.GetID().toUtf8().constData(), dwg.GetImgPage());
}

QString Escape(QString name)
{
    name.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    name.replace(QLatin1Char(','), QLatin1String("\\,"));
    return name;
}

QStringList SplitNames(const QString& text)
{
    QStringList names;
    QString cur;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size())
            cur += text[++i];
        else if (text[i] == QLatin1Char(','))
            names << std::exchange(cur, QString());
        else
            cur += text[i];
    }
    if (!cur.isEmpty())
        names << cur;
    return names;
}

}  // namespace

bool ConfirmPatternSize(const CPSrchBitmap& mask, int dpiX, int dpiY)
{
    int clear = 0;
    mask.CountOn(&clear);
    const int all = mask.GetWidth() * mask.GetHeight();
    const double white = all > 0 ? clear * 100.0 / all : 100.0;
    if (white >= 95.0 &&
        RMessageBox(QString::asprintf("The pattern you've chosen is %3.1lf%% white.\nSearching will take a long time and is\n"
                                      "unlikely to produce good results.\n\nAre you sure you want to use this pattern?",
                                      white),
                    MB_YESNO | MB_DEFBUTTON2) != IDYES)
        return false;
    const double w = dpiX > 0 ? double(mask.GetWidth()) / dpiX : 0.0, h = dpiY > 0 ? double(mask.GetHeight()) / dpiY : 0.0;
    if (w * h >= 0.5 &&
        RMessageBox(QString::asprintf("The pattern you've chosen is %4.2lf\"W x %4.2lf\"H.\nSearching for a pattern this large  "
                                      "will take a long\ntime and is unlikely to produce good results.\n\n"
                                      "Are you sure you want to use this pattern?",
                                      w, h),
                    MB_YESNO | MB_DEFBUTTON2) != IDYES)
        return false;
    return true;
}

CDlgPSrchPat::CDlgPSrchPat(CPSrchPatDef& pattern, CSorbelDwg& dwg, QWidget* parent, bool editOnly)
    : QDialog(parent), m_pattern(pattern), m_dwg(dwg), m_editOnly(editOnly)
{
    setWindowTitle(QStringLiteral("Edit Pattern for Search"));
    setObjectName(QStringLiteral("DlgPSrchPat"));
    m_wnd = new CWndPSrchPat(true, this);
    m_wnd->setObjectName(QStringLiteral("PatternWnd"));
    m_wnd->SetPattern(pattern.Pattern);
    m_wnd->SetReference(pattern.Pattern);
    int zoom = 8;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadInt(RPref::PSrchDlgPatZoom, zoom);
    m_wnd->SetMode(CWndPSrchPat::ValidZoom(zoom));
    m_bar = new CPSrchPatBar(*m_wnd, false, this);

    int percent = 60;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadInt(RPref::PSrchPcntRvw, percent);
    m_percent = new QSpinBox(this);
    m_percent->setObjectName(QStringLiteral("ReviewMin"));
    m_percent->setRange(50, 100);
    m_percent->setValue(std::clamp(percent, 50, 100));
    m_allRot = new QCheckBox(QStringLiteral("Search for all 4 rotations"), this);
    m_allRot->setChecked(pattern.AllRot);
    m_exclPrev = new QCheckBox(QStringLiteral("Exclude previous count measurements"), this);
    m_exclPrev->setChecked(pattern.ExclPrev);
    m_immediate = new QCheckBox(QStringLiteral("Search immediately (not in background)"), this);
    m_immediate->setEnabled(!editOnly);
    m_areas = new QListWidget(this);
    m_areas->setObjectName(QStringLiteral("Areas"));

    auto* options = new QGridLayout;
    options->addWidget(new QLabel(QStringLiteral("Review Min %:"), this), 0, 0);
    options->addWidget(m_percent, 0, 1);
    options->addWidget(m_allRot, 1, 0, 1, 2);
    options->addWidget(m_exclPrev, 2, 0, 1, 2);
    options->addWidget(m_immediate, 3, 0, 1, 2);
    options->addWidget(new QLabel(QStringLiteral("Select one or more search areas"), this), 4, 0, 1, 2, Qt::AlignCenter);
    options->addWidget(m_areas, 5, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(editOnly ? QStringLiteral("Save") : QStringLiteral("Search"), QDialogButtonBox::AcceptRole);
    m_ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* body = new QHBoxLayout;
    body->addLayout(options, 1);
    body->addWidget(m_wnd, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    resize(720, 420);
    if (!editOnly)
        FillAreas();
    else
        m_areas->setEnabled(false);
}

CDlgPSrchPat::~CDlgPSrchPat()
{
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(RPref::PSrchDlgPatZoom, m_wnd->GetZoom());
}

const CPSrchBitmap& CDlgPSrchPat::GetMask() const { return m_wnd->GetPattern(); }

bool CDlgPSrchPat::IsImmediate() const { return m_immediate->isChecked(); }

void CDlgPSrchPat::FillAreas()
{
    const auto add = [this](const QString& text, int kind, const QString& id) {
        auto* item = new QListWidgetItem(text, m_areas);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, kind);
        item->setData(Qt::UserRole + 1, id);
    };
    add(QStringLiteral("<Entire Drawing>"), AreaAll, QStringLiteral("All"));
    add(QStringLiteral("<Search Area Drag>"), AreaDrag, QStringLiteral("Drag"));
    for (const auto& dox : m_dwg.GetDoxs())
        if (dox->IsPSrch() && dox->GetVals().Page == m_dwg.GetImgPage())
            add(dox->GetDesc().isEmpty() ? dox->GetOwnID() : dox->GetDesc(), AreaAno, dox->GetOwnID());
    // The areas chosen last on this page.
    QString stored;
    if (CSbvPrefs* prefs = GetAppPrefs(); prefs && !m_dwg.GetID().isEmpty())
        prefs->ReadStr(AreaPref(m_dwg), stored);
    for (const QString& name : SplitNames(stored))
        for (int i = 0; i < m_areas->count(); ++i)
            if (m_areas->item(i)->data(Qt::UserRole + 1).toString() == name) {
                m_areas->item(i)->setCheckState(Qt::Checked);
                break;
            }
}

void CDlgPSrchPat::accept()
{
    if (!m_editOnly) {
        QStringList names;
        for (int i = 0; i < m_areas->count(); ++i)
            if (m_areas->item(i)->checkState() == Qt::Checked)
                names << Escape(m_areas->item(i)->data(Qt::UserRole + 1).toString());
        if (names.isEmpty()) {
            RMessageBox(QStringLiteral("You must select at least one search area"), MB_OK);
            return;
        }
        if (CSbvPrefs* prefs = GetAppPrefs(); prefs && !m_dwg.GetID().isEmpty())
            prefs->WriteStr(AreaPref(m_dwg), names.join(QLatin1Char(',')));
        // The mask being accepted, with the user's edits.
        if (!ConfirmPatternSize(GetMask(), m_pattern.DpiX, m_pattern.DpiY))
            return;
    }
    m_pattern.AllRot = m_allRot->isChecked();
    m_pattern.ExclPrev = m_exclPrev->isChecked();
    m_pattern.PcntRvw = m_percent->value();
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(RPref::PSrchPcntRvw, m_pattern.PcntRvw);
    QDialog::accept();
}

QString CDlgPSrchPat::PageDesc() const
{
    QString desc = m_dwg.GetVals().Desc;
    if (m_dwg.GetPageCount() > 1) {
        const QString name = m_dwg.GetPageName(m_dwg.GetImgPage());
        desc += name.isEmpty() ? QString::asprintf("/Page %d", m_dwg.GetImgPage()) : QLatin1Char('/') + name;
    }
    return desc;
}

bool CDlgPSrchPat::MakeDwgSearches(std::vector<std::unique_ptr<CPSrchDwgSrch>>& out) const
{
    bool drag = false;
    for (int i = 0; i < m_areas->count(); ++i) {
        const QListWidgetItem* item = m_areas->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        auto s = std::make_unique<CPSrchDwgSrch>();
        s->Page = m_dwg.GetImgPage();
        s->DrawingID = m_dwg.GetID();
        s->Desc = PageDesc() + QLatin1Char('/') + item->text();
        const int kind = item->data(Qt::UserRole).toInt();
        s->AreaID = item->data(Qt::UserRole + 1).toString();
        if (kind == AreaDrag) {
            drag = true;
        } else if (kind == AreaAno) {
            for (const auto& dox : m_dwg.GetDoxs())
                if (dox->GetOwnID() == s->AreaID) {
                    s->HaveRect = true;
                    s->RectArea = dox->GetBoundRect(nullptr, 0);
                    s->AreaPoly = dynamic_cast<const CSbvDoxAnoPSPoly*>(dox.get()) != nullptr;
                }
        }
        out.push_back(std::move(s));
    }
    return drag;
}
