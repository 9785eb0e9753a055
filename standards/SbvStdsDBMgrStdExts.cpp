// Standard extension rows (StdExtensions, keyed by ExtID): ID, description and kind name in
// their fields, the template's variable block as text in the variable part.
#include "standards/SbvStdsDBMgr.h"

#include "data/DataLayer.h"
#include "foundation/ErrorSet.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "foundation/CNum.h"
#include "foundation/GuidText.h"
#include "foundation/StrmTxt.h"
#include "data/fields/FieldBind.h"

namespace {

// Converts standard extension rows to template objects and back, and keeps the change counter in
// StdInfo. ReadStdExtRow builds the object from the table's current row, so a seek or walk step
// must come first; WriteStdExtRow fills a record that Add or UpdateRow then stores. Listing is not
// a pure read: templates found without a Guid receive one and are written back through
// UpdateStdExt, which also raises the counter.
const QString kExtID = QStringLiteral("ExtID");

}  // namespace

std::unique_ptr<CSbvExtStd> CSbvStdsDBMgr::ReadStdExtRow() const
{
    CRDataSrc* t = m_tables[StdExtensions];
    // The kind name decides which template object is made, so it has to be read before the
    // variable block. A kind that CreateFromKind does not know gives null, and the listing passes
    // over that row.
    std::unique_ptr<CSbvExtStd> std = CSbvExtMgr::CreateFromKind(ReadFieldText(m_extFlds.Fields[2]));
    if (!std)
        return nullptr;
    const QByteArray block = ReadVarPart(t);
    if (!block.isEmpty()) {
        CRStrmStrIn in(block);
        std->Read(in);
    }
    // Set after Read, so that the columns win over whatever the block may have put into these
    // members.
    std->ID = ReadFieldText(m_extFlds.Fields[0]);
    std->Desc = ReadFieldText(m_extFlds.Fields[1]);
    return std;
}

void CSbvStdsDBMgr::WriteStdExtRow(const CSbvExtStd& std, CRDataRec& row) const
{
    CRErrorSet errors;
    WriteFieldText(m_extFlds.Fields[0], row, std.ID, errors);
    WriteFieldText(m_extFlds.Fields[1], row, std.Desc, errors);
    WriteFieldText(m_extFlds.Fields[2], row, std.Base, errors);
    row.SetVarText(QString::fromUtf8(std.VarsText()));
}

bool CSbvStdsDBMgr::SeekStdExt(const QString& id, BOOL lock) { return SeekKey(StdExtensions, id, lock); }

std::unique_ptr<CRDataRec> CSbvStdsDBMgr::FindStdExt(const QString& id, BOOL lock)
{
    return FoundRec(StdExtensions, SeekStdExt(id, lock));
}

std::unique_ptr<CSbvExtStd> CSbvStdsDBMgr::GetStdExt(const QString& id, std::unique_ptr<CRDataRec>* row)
{
    if (!SeekStdExt(id, FALSE))
        return nullptr;
    if (row)
        *row = m_tables[StdExtensions]->GetCurRec();
    return ReadStdExtRow();
}

int CSbvStdsDBMgr::ListStdExts(CSbvExtStdArray& stds)
{
    stds.clear();
    if (!Open())
        return DataNoServer;
    CRDataSrc* t = m_tables[StdExtensions];
    struct RNoGuid {
        CSbvExtStd* std;
        std::unique_ptr<CRDataRec> row;
    };
    // Holds plain pointers into stds. They stay valid when the unique_ptr is moved into the array,
    // as long as no template is removed before the rewrites are done.
    std::vector<RNoGuid> noGuid;
    int r = t->First(FALSE, 0);
    for (; r == DataOk; r = t->Next(FALSE, 0)) {
        std::unique_ptr<CSbvExtStd> std = ReadStdExtRow();
        if (!std)
            continue;
        // A template with read errors is not queued, since UpdateStdExt would refuse it.
        if (std->Guid.isEmpty() && !std->ReadErrors)
            noGuid.push_back({std.get(), t->GetCurRec()});
        stds.push_back(std::move(std));
    }
    // Every template gets its exchange identity once; the rewrites follow the walk, so that
    // they do not move its position.
    for (RNoGuid& n : noGuid) {
        n.std->Guid = NewGuidText();
        QString ignored;
        // The row copy from the walk serves as the earlier row, so a change made meanwhile can be
        // noticed. A refused rewrite does not fail the listing; a row still without a Guid is
        // taken up again by the next one.
        UpdateStdExt(*n.std, n.row.get(), ignored);
    }
    return r;
}

bool CSbvStdsDBMgr::AddStdExt(CSbvExtStd& std, QString* message)
{
    if (!Writable(StdExtensions, message) || !Open())
        return false;
    if (std.ID.isEmpty()) {
        QString id;
        if (!NewStdId(id)) {
            if (message)
                *message = QStringLiteral("Server not responding");
            return false;
        }
        // ID and Guid are filled into the caller's object, which therefore holds them after the
        // call, even when Add fails.
        std.ID = id;
    }
    if (std.Guid.isEmpty())
        std.Guid = NewGuidText();
    std::unique_ptr<CRDataRec> rec = NewClearRec(StdExtensions);
    WriteStdExtRow(std, *rec);
    const int r = m_tables[StdExtensions]->Add(*rec);
    if (r != DataOk && message)
        *message = AddFailText(r, StdsFmt("An extension with ID \"%s\" already exists", std.ID),
                               StdsFmt("Unable to add standard extension \"%s\"", std.Desc));
    return r == DataOk;
}

bool CSbvStdsDBMgr::UpdateStdExt(const CSbvExtStd& std, const CRDataRec* earlier, QString& message)
{
    // WriteStdExtRow replaces the whole variable text, so storing a partly read template would
    // lose the part that was not understood.
    if (std.ReadErrors) {
        message = StdsFmt("Extension \"%s\" could not be read completely and is not written back", std.Desc);
        return false;
    }
    const RUpdateTexts texts = {StdsFmt("An extension with ID \"%s\" already exists", std.ID),
                                QStringLiteral("Extension has been deleted by another user"),
                                QStringLiteral("Extension has been changed by another user")};
    // The ID is the key and is not renamed here, so the row is sought by std.ID and not by a value
    // from the earlier row.
    const bool ok = UpdateRow(
        StdExtensions, [&] { return SeekStdExt(std.ID, TRUE); }, [&](CRDataRec& rec) { WriteStdExtRow(std, rec); },
        earlier, texts, message);
    // Raised only once the row is stored; a failure to raise it does not turn the update into a
    // failure.
    if (ok)
        IncStdExtChgCnt();
    return ok;
}

bool CSbvStdsDBMgr::DeleteStdExt(const QString& id, QString& message)
{
    return DeleteRow(StdExtensions, id, QStringLiteral("Standard extension \"%s\" already deleted"),
                     QStringLiteral("Unable to delete standard extension \"%s\" (%d)"), message);
}

// Works out the next counter value without storing it: a stored 41 gives 42. With no database or
// no StdInfo row the count starts at 1.
int CSbvStdsDBMgr::NextStdExtChgCnt()
{
    if (!Open())
        return 1;
    CRDataSrc* info = m_tables[StdInfo];
    if (info->First(FALSE, 0) != DataOk)
        return 1;
    return int(RAtoL(ReadFieldText(BindField(info, QStringLiteral("StdExtChgCnt"))).toLatin1().constData())) + 1;
}

bool CSbvStdsDBMgr::IncStdExtChgCnt() { return BumpInfoCounter(QStringLiteral("StdExtChgCnt"), nullptr); }
