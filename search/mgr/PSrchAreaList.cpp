// The current page's search areas and the choice stored per page ("Dwg%s.%d/PSrchArea2").
#include "search/mgr/PSrchAreaList.h"

#include "foundation/MsgBox.h"
#include "foundation/SbvPrefs.h"
#include "guikit/GuiSkin.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/drawing/SorbelDwg.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QIcon>
#include <QPushButton>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>

#include <utility>

namespace {

// "Dwg%s.%d/PSrchArea2": the names of the areas chosen last, ',' separated, '\' escaping.
QString AreaPref(const CSorbelDwg& dwg)
{
    // Drawing ID A1 on page 2 gives "DwgA1.2/PSrchArea2".
    return QString::asprintf("Dwg%s.%d/PSrchArea2", dwg.GetID().toUtf8().constData(), dwg.GetImgPage());
}

QString Escape(QString name)
{
    // Backslashes must go first, or those added for the commas would be doubled. A name a,b\c
    // becomes a\,b\\c.
    name.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    name.replace(QLatin1Char(','), QLatin1String("\\,"));
    return name;
}

QStringList SplitNames(const QString& text)
{
    QStringList names;
    QString cur;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after a backslash is taken as it is, so a\,b,c gives the two names a,b and
        // c. A backslash at the very end stands for itself.
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size())
            cur += text[++i];
        else if (text[i] == QLatin1Char(','))
            names << std::exchange(cur, QString());
        else
            cur += text[i];
    }
    // An empty last piece is dropped, so an empty text gives no names.
    if (!cur.isEmpty())
        names << cur;
    return names;
}

// Each row carries its kind, the area ID that is stored and compared, and whether the pattern was
// searched there.
constexpr int kKindRole = Qt::UserRole;
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kSearchedRole = Qt::UserRole + 2;


}  // namespace

QIcon PSrchSearchedIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    GetGuiSkin().DrawImageCentred(48, {0, 0, 16, 16}, painter);
    return QIcon(pixmap);
}

QDialogButtonBox* AddSearchButtons(QDialog& dlg)
{
    // The box belongs to the dialog but is not yet in a layout; the caller places it.
    auto* buttons = new QDialogButtonBox(&dlg);
    buttons->addButton(QStringLiteral("Search"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    return buttons;
}

void CPSrchAreaList::Fill()
{
    // Clearing also drops the searched marks, so MarkSearched has to run after this.
    m_list.clear();
    const auto add = [this](const QString& text, int kind, const QString& id) {
        auto* item = new QListWidgetItem(text, &m_list);
        // Rows can be ticked but not selected: the check state alone is the choice.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(kKindRole, kind);
        item->setData(kIdRole, id);
    };
    add(QStringLiteral("<Entire Drawing>"), AreaAll, QStringLiteral("All"));
    add(QStringLiteral("<Search Area Drag>"), AreaDrag, QStringLiteral("Drag"));
    // Areas of the current page only. One without a description is listed by its ID.
    for (const auto& dox : m_dwg.GetDoxs())
        if (dox->IsPSrch() && dox->GetVals().Page == m_dwg.GetImgPage())
            add(dox->GetDesc().isEmpty() ? dox->GetOwnID() : dox->GetDesc(), AreaAno, dox->GetOwnID());
    QString stored;
    if (CSbvPrefs* prefs = GetAppPrefs(); prefs && !m_dwg.GetID().isEmpty())
        prefs->ReadStr(AreaPref(m_dwg), stored);
    // Stored IDs are matched against the new rows; one whose area is gone ticks nothing.
    for (const QString& name : SplitNames(stored))
        for (int i = 0; i < m_list.count(); ++i)
            if (m_list.item(i)->data(kIdRole).toString() == name) {
                m_list.item(i)->setCheckState(Qt::Checked);
                break;
            }
}

void CPSrchAreaList::MarkSearched(const CPSrchPatDef& pattern)
{
    for (int i = 0; i < m_list.count(); ++i) {
        QListWidgetItem* item = m_list.item(i);
        const QString id = item->data(kIdRole).toString();
        // The dragged area is never marked. Rows marked earlier are skipped, so calls for several
        // patterns add up.
        if (id == QLatin1String("Drag") || item->data(kSearchedRole).toBool())
            continue;
        for (const auto& s : pattern.Searches)
            if (s->DrawingID == m_dwg.GetID() && s->Page == m_dwg.GetImgPage() && s->AreaID == id) {
                item->setData(kSearchedRole, true);
                item->setIcon(PSrchSearchedIcon());
                break;
            }
    }
}

bool CPSrchAreaList::Save() const
{
    QStringList names;
    // IDs are stored and not the texts shown, so a changed description does not lose the choice.
    for (int i = 0; i < m_list.count(); ++i)
        if (m_list.item(i)->checkState() == Qt::Checked)
            names << Escape(m_list.item(i)->data(kIdRole).toString());
    // Refused before anything is written, so the choice stored earlier stays.
    if (names.isEmpty()) {
        RMessageBox(QStringLiteral("You must select at least one search area"), MB_OK);
        return false;
    }
    if (CSbvPrefs* prefs = GetAppPrefs(); prefs && !m_dwg.GetID().isEmpty())
        prefs->WriteStr(AreaPref(m_dwg), names.join(QLatin1Char(',')));
    return true;
}

QString CPSrchAreaList::PageDesc() const
{
    QString desc = m_dwg.GetVals().Desc;
    // A drawing Plan with several pages gives "Plan/Page 2", or "Plan/Ground" when the page is
    // named Ground. With a single page it is just "Plan".
    if (m_dwg.GetPageCount() > 1) {
        const QString name = m_dwg.GetPageName(m_dwg.GetImgPage());
        desc += name.isEmpty() ? QString::asprintf("/Page %d", m_dwg.GetImgPage()) : QLatin1Char('/') + name;
    }
    return desc;
}

bool CPSrchAreaList::MakeDwgSearches(std::vector<std::unique_ptr<CPSrchDwgSrch>>& out) const
{
    bool drag = false;
    for (int i = 0; i < m_list.count(); ++i) {
        const QListWidgetItem* item = m_list.item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        auto s = std::make_unique<CPSrchDwgSrch>();
        s->Page = m_dwg.GetImgPage();
        s->DrawingID = m_dwg.GetID();
        s->Desc = PageDesc() + QLatin1Char('/') + item->text();
        const int kind = item->data(kKindRole).toInt();
        s->AreaID = item->data(kIdRole).toString();
        if (kind == AreaDrag) {
            // The dragged area has no rectangle yet. The result tells the caller that such a
            // search is among those added.
            drag = true;
        } else if (kind == AreaAno) {
            // The rectangle is looked up by ID now. If the area is no longer on the drawing,
            // HaveRect is not set here.
            for (const auto& dox : m_dwg.GetDoxs())
                if (dox->GetOwnID() == s->AreaID) {
                    s->HaveRect = true;
                    s->RectArea = dox->GetBoundRect(nullptr, 0);
                    s->AreaPoly = dynamic_cast<const CSbvDoxAnoPSPoly*>(dox.get()) != nullptr;
                }
        }
        // Searches are added in row order behind whatever the caller's list already holds.
        out.push_back(std::move(s));
    }
    return drag;
}
