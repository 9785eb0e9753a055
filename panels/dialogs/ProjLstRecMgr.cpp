// The project list's rows and the texts of their cells.
#include "panels/dialogs/ProjLstRecMgr.h"

#include "data/DataLayer.h"
#include "foundation/DateText.h"
#include "foundation/FeetInch.h"
#include "foundation/MsgBox.h"
#include "guikit/GuiMenuItem.h"
#include "guikit/GuiRoot.h"
#include "panels/dialogs/ProjLstHooks.h"
#include "model/projects/SbvDwgTag.h"
#include "stores/SbvProjDBMgr.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace {

// The additional information's times: last automatic backup, last change, last manual backup,
// last opened.
int TimeSlot(int field)
{
    // The result indexes Info.Times; -1 tells callers that the field is not a time, which is why
    // they test for slot >= 0.
    switch (field) {
    case RProjLstField::LastAuto: return 0;
    case RProjLstField::LastChange: return 1;
    case RProjLstField::LastMan: return 2;
    case RProjLstField::LastOpened: return 3;
    default: return -1;
    }
}

bool FlagOf(const CSbvProjLstRow& row, int field)
{
    // Proj is used without a test, so a row must have its project before any cell text, sort key
    // or flag is asked for.
    const CSbvProj& p = *row.Proj;
    switch (field) {
    case RProjLstField::Sel: return row.Selected != 0;
    case RProjLstField::AutoBkup: return row.Info.Flag != 0;
    case RProjLstField::DwgSave: return p.AutoSave != 0;
    case RProjLstField::Hidden: return p.Hidden != 0;
    case RProjLstField::SubFolder: return p.SubFolder != 0;
    case RProjLstField::Takeoff: return row.HasDoxes != 0;
    default: return false;
    }
}

bool IsFlagField(int field)
{
    return field == RProjLstField::Sel || field == RProjLstField::AutoBkup || field == RProjLstField::DwgSave ||
           field == RProjLstField::Hidden || field == RProjLstField::SubFolder || field == RProjLstField::Takeoff;
}

// Rounds to a whole number without separators, so 1234.6 shows as "1235".
QString SizeText(double size) { return QString::asprintf("%1.0lf", size); }

QString CellText(const CSbvProjLstRow& row, int field)
{
    const CSbvProj& p = *row.Proj;
    // Flags and times are settled first, so the switch below needs cases only for the remaining
    // columns; an unknown field gives an empty text.
    if (IsFlagField(field))
        return YesNoText(FlagOf(row, field));
    if (const int slot = TimeSlot(field); slot >= 0)
        return ProjLstTimeText(row.Info.Times[slot]);
    switch (field) {
    case RProjLstField::Desc: return p.Desc;
    case RProjLstField::Folder: return p.Folder;
    case RProjLstField::PlanSource: return row.Info.Text;
    case RProjLstField::ProjId: return p.ProjID;
    case RProjLstField::Scale: return p.Scale;
    case RProjLstField::Customer: return p.Customer;
    case RProjLstField::BidDate: return ProjLstTimeText(p.BidDate);
    case RProjLstField::Location: return p.Location;
    case RProjLstField::Size: return SizeText(p.ProjSize);
    case RProjLstField::Type: return p.ProjType;
    default: return {};
    }
}

// Times sort by their value: zero-padded, so that the text order is the time order.
QString TimeKey(std::int64_t time) { return QString::asprintf("%020lld", static_cast<long long>(time)); }

QString ProjSortKey(const CSbvProjLstRow& row, int field)
{
    // Ascending order puts the rows with the flag off first, as "0" sorts before "1".
    if (IsFlagField(field))
        return FlagOf(row, field) ? QStringLiteral("1") : QStringLiteral("0");
    if (const int slot = TimeSlot(field); slot >= 0)
        return TimeKey(row.Info.Times[slot]);
    switch (field) {
    case RProjLstField::BidDate: return TimeKey(row.Proj->BidDate);
    // Padding with blanks to nine places makes text order match number order: "       42" comes
    // before "      100", while the bare "42" would come after "100". An ID that is not a number
    // counts as 0.
    case RProjLstField::ProjId: return QString::asprintf("%9ld", row.Proj->ProjID.toLong());
    default: return CellText(row, field);
    }
}

QString LongTimeText(std::int64_t time)
{
    if (time == 0)
        return {};
    // The C locale keeps day and month names English whatever the user's system language is.
    return QLocale::c().toString(QDateTime::fromSecsSinceEpoch(time), QStringLiteral("dddd, MMMM dd, yyyy hh:mm AP"));
}

}  // namespace

QString ProjLstTimeText(std::int64_t time) { return FormatDateTimeText(time); }

CSbvProjLstRow::CSbvProjLstRow() = default;
CSbvProjLstRow::~CSbvProjLstRow() = default;

bool CSbvProjLstRow::ChangedSinceBackup() const
{
    // Slots 0 and 2 are the automatic and the manual backup, slot 1 the last change. With backups
    // at 100 and 300 and a change at 200, the later backup is 300 and the row counts as backed up;
    // a change at 301 would count as changed. If both backups are 0 the row counts as changed,
    // even without a change time.
    const std::int64_t backup = std::max(Info.Times[0], Info.Times[2]);
    return backup == 0 || Info.Times[1] > backup;
}

// --- data source ------------------------------------------------------------------------------

void CRGuiDSrcProj::GetText(CRGui* element, QString& text)
{
    // At gives null for an index outside the rows, and the cell is then empty.
    const CSbvProjLstRow* row = m_records.At(m_nRecord);
    text = row ? CellText(*row, element->GetFieldId()) : QString();
}

bool CRGuiDSrcProj::PutText(CRGui* element, const QString& text, QString& message, QString& stored)
{
    CSbvProjLstRow* row = m_records.At(m_nRecord);
    if (!row)
        return false;
    const int field = element->GetFieldId();
    // The mark lives only in the row and is not written to the database. The posted notice lets
    // the dialog react to the new set of marks.
    if (field == RProjLstField::Sel) {
        row->Selected = IsYesText(text) ? 1 : 0;
        if (CRGuiRoot* root = element->GetRoot())
            root->PostNotify(NotifyMarks, 0);
        return true;
    }
    if (!m_records.StoreField(m_nRecord, field, text, message)) {
        // A check box tells no refusal of its own; a text cell's editor shows the message.
        if (IsFlagField(field) && !message.isEmpty())
            RMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The text is built from the row after StoreField has read it again, so the cell shows what
    // was kept rather than what was typed: " Main St " entered as a description comes back
    // trimmed.
    stored = CellText(*m_records.At(m_nRecord), field);
    return true;
}

bool CRGuiDSrcProj::GetToolTipText(CRGui* element, int, int, QString& text)
{
    const CSbvProjLstRow* row = m_records.At(m_nRecord);
    const int field = element->GetFieldId();
    switch (field) {
    case RProjLstField::Sel: text = QStringLiteral("Selected for \"Do Selected...\" commands"); break;
    case RProjLstField::AutoBkup: text = QStringLiteral("Automatically export after changes"); break;
    case RProjLstField::DwgSave: text = QStringLiteral("Automatically save downloaded drawings"); break;
    case RProjLstField::Hidden: text = QStringLiteral("Exclude project from project list"); break;
    case RProjLstField::SubFolder:
        text = QStringLiteral("Use the on-line planroom folders (Plans, Specs, Addenda, etc.)");
        break;
    case RProjLstField::Takeoff: text = QStringLiteral("Measurements and/or annotations exist for this project"); break;
    case RProjLstField::ProjId: text.clear(); break;
    case RProjLstField::BidDate: text = row ? LongTimeText(row->Proj->BidDate) : QString(); break;
    default:
        // Time columns show the long form with the weekday; the others repeat the cell's text,
        // which helps when a column is too narrow for it.
        if (const int slot = TimeSlot(field); slot >= 0)
            text = row ? LongTimeText(row->Info.Times[slot]) : QString();
        else
            GetText(element, text);
        break;
    }
    // False stands for no tip, as for the project ID, a time of 0 or an empty cell.
    return !text.isEmpty();
}

bool CRGuiDSrcProj::OnContextMenu(CRGui* element, int x, int y)
{
    const CSbvProjLstRow* row = m_records.At(m_nRecord);
    CRGuiRoot* root = element->GetRoot();
    if (!row || !root)
        return false;
    // Taken before the menu opens, so the notice names the row that was clicked even if m_nRecord
    // changes while the menu is up.
    const int record = m_nRecord;
    const QString& desc = row->Proj->Desc;
    CRGuiMenuItem menu(NotifyBackup, QStringLiteral("Backup project \"%1\"").arg(desc), 0);
    menu.AddItem(NotifyDelete, QStringLiteral("Delete project \"%1\"").arg(desc), 0);
    // The entry stays visible but disabled while nothing is set for the moveProj hook.
    menu.AddItem(NotifyMove, QStringLiteral("Change folder for project \"%1\"").arg(desc),
                 GetProjLstHooks().moveProj ? 0 : CRGuiMenuItem::FlagDisabled);
    // A result of 0 means nothing was chosen. A choice is only posted, with the row index as its
    // value, and the dialog does the work.
    if (const int id = root->TrackPopupMenu(&menu, x, y))
        root->PostNotify(id, record);
    return true;
}

// --- rows -------------------------------------------------------------------------------------

CRGuiGRecMgrProj::CRGuiGRecMgrProj() : m_pOwnDSrc(std::make_unique<CRGuiDSrcProj>(*this))
{
    // The base class reaches the data source through this plain pointer; m_pOwnDSrc keeps
    // ownership.
    m_pDSrc = m_pOwnDSrc.get();
}

CRGuiGRecMgrProj::~CRGuiGRecMgrProj() = default;

bool CRGuiGRecMgrProj::Reread(CSbvProjLstRow& row)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    // Reads into new objects and moves them into the row only on success, so a failed read leaves
    // the row as it was. Proj and Read are replaced together because StoreProj compares its write
    // with Read.
    auto proj = std::make_unique<CSbvProj>();
    std::unique_ptr<CRDataRec> read;
    if (!db || !db->GetProj(row.Proj->ProjID, *proj, &read))
        return false;
    row.Proj = std::move(proj);
    row.Read = std::move(read);
    row.Info.Load(row.Proj->ProjID);
    return true;
}

void CRGuiGRecMgrProj::Load(bool showHidden)
{
    // Cleared before the database is tested, so a closed database leaves an empty list and no old
    // rows. This also drops the marks, as they live in the rows.
    m_rows.clear();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!db || !db->IsOpen())
        return;
    CSbvProjPtrArray projs;
    db->ListProjs(projs, showHidden);
    for (auto& proj : projs) {
        auto row = std::make_unique<CSbvProjLstRow>();
        row->Proj = std::move(proj);
        // The listing supplies only the project; Reread adds the record for later comparison and
        // the additional information. A project that cannot be read is left out.
        if (!Reread(*row))
            continue;
        // Every measurement lies on a drawing of its project.
        CSbvDwgTagArray dwgs;
        db->ListDwgTags(dwgs, row->Proj->ProjID, false, true);
        // Stops at the first drawing that has measurements, so the remaining drawings are not
        // queried.
        row->HasDoxes = std::any_of(dwgs.begin(), dwgs.end(), [db](const auto& d) { return db->HasDoxes(d->DocID); });
        m_rows.push_back(std::move(row));
    }
    SortAgain();
}

QString CRGuiGRecMgrProj::SortKey(const CSbvProjLstRow& row, int field) const { return ProjSortKey(row, field); }

int CRGuiGRecMgrProj::CountChanged() const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const auto& r) { return r->ChangedSinceBackup(); }));
}

bool CRGuiGRecMgrProj::StoreProj(CSbvProjLstRow& row, const std::function<void(CSbvProj&)>& change,
                                 QString& message)
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!db)
        return false;
    // The change is made on a copy, so a refused write leaves no unsaved value in the row. The
    // result is true only when the write succeeded and the row could be read again afterwards.
    CSbvProj proj = *row.Proj;
    change(proj);
    // Compared with the row as the list read it: another user's change meanwhile is not lost.
    const bool stored = db->UpdateProj(proj, row.Read.get(), message) != 0;
    // Either way the row shows what is stored now, and the next write starts from it.
    if (!Reread(row) && stored)
        return false;
    return stored;
}

bool CRGuiGRecMgrProj::StoreInfo(CSbvProjLstRow& row, const std::function<void(CSbvProjAddlInfo&)>& change,
                                 QString& message)
{
    if (row.Info.Change(row.Proj->ProjID, change, &message))
        return true;
    // Loading again replaces whatever the failed change left in Info with the stored values.
    row.Info.Load(row.Proj->ProjID);
    return false;
}

bool CRGuiGRecMgrProj::StoreField(int index, int field, const QString& text, QString& message)
{
    CSbvProjLstRow* row = At(index);
    if (!row)
        return false;
    // Worked out for every field, but only the check box columns use it.
    const bool flag = IsYesText(text);
    switch (field) {
    case RProjLstField::AutoBkup: return StoreInfo(*row, [&](CSbvProjAddlInfo& i) { i.Flag = flag ? 1 : 0; }, message);
    case RProjLstField::PlanSource: {
        const QString source = text.trimmed();
        return StoreInfo(*row, [&](CSbvProjAddlInfo& i) { i.Text = source; }, message);
    }
    case RProjLstField::Desc: {
        const QString desc = text.trimmed();
        return StoreProj(*row, [&](CSbvProj& p) { p.Desc = desc; }, message);
    }
    case RProjLstField::Hidden: return StoreProj(*row, [&](CSbvProj& p) { p.Hidden = flag; }, message);
    case RProjLstField::DwgSave: return StoreProj(*row, [&](CSbvProj& p) { p.AutoSave = flag; }, message);
    case RProjLstField::SubFolder: return StoreProj(*row, [&](CSbvProj& p) { p.SubFolder = flag; }, message);
    // Customer and location are cut to 59 characters and keep their outer blanks, unlike the type
    // below.
    case RProjLstField::Customer: return StoreProj(*row, [&](CSbvProj& p) { p.Customer = text.left(59); }, message);
    case RProjLstField::Location: return StoreProj(*row, [&](CSbvProj& p) { p.Location = text.left(59); }, message);
    case RProjLstField::Type: {
        // Trimmed before the cut, so leading blanks do not use up any of the 59 characters.
        const QString type = text.trimmed().left(59);
        return StoreProj(*row, [&](CSbvProj& p) { p.ProjType = type; }, message);
    }
    case RProjLstField::BidDate: {
        // Parsing comes before StoreProj, so a text that is no valid date is refused with the
        // parser's message and nothing is written.
        std::int64_t time = row->Proj->BidDate;
        if (!ParseDateTimeText(text, time, message))
            return false;
        return StoreProj(*row, [&](CSbvProj& p) { p.BidDate = time; }, message);
    }
    case RProjLstField::Size: {
        double size = 0.0;
        if (!ParseDecimalText(text, size, 0, false)) {
            // Replaces any earlier message with one that names the field.
            message = QStringLiteral("Project Size must be a numeric value with no commas or decimals.");
            return false;
        }
        return StoreProj(*row, [&](CSbvProj& p) { p.ProjSize = size; }, message);
    }
    // Columns without a case, such as the folder, the project ID, the scale and the times, cannot
    // be edited here; they are refused without a message.
    default: return false;
    }
}

void CRGuiGRecMgrProj::SetFlagMarked(int field, bool flag)
{
    // The indexes stay valid through the loop because StoreField replaces a row's contents but
    // neither sorts nor removes rows, even when the changed field is the sort column.
    for (int index : MarkedIndexes()) {
        QString message;
        // The flag goes through as Yes/No text because StoreField takes the same text a cell edit
        // would give.
        if (!StoreField(index, field, YesNoText(flag), message) && !message.isEmpty())
            RMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    }
}
