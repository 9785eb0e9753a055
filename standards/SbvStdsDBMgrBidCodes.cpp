// The standard bid-code list of the standards database.
#include "standards/SbvStdsDBMgr.h"

#include "data/DataItr.h"
#include "data/DataLayer.h"
#include "foundation/ErrorSet.h"
#include "foundation/BidCode.h"
#include "data/fields/BidCodeFlds.h"

// Looks up, lists, adds, changes and deletes standard bid codes in the StdBidCodes table. Reading
// takes two steps: a seek or a walk makes a row current, then the binding m_bidCodeFlds copies
// that row into a CRBidCode, so nothing may move the table in between. Adding fills a cleared
// record through the same binding, while changes and deletes go through the row helpers UpdateRow
// and DeleteRow. A finder installed here lets code outside the class reach the lookup without
// naming the manager.
bool CSbvStdsDBMgr::FindBidCode(const QString& code, CRBidCode& found)
{
    // The order matters: the binding is asked for its code field only after Open has succeeded.
    if (!Open() || !m_bidCodeFlds->GetCodeField())
        return false;
    CRDataSrc* table = m_tables[StdBidCodes];
    if (table->FindByKeyText(0, code, FALSE) != DataOk)
        return false;
    m_bidCodeFlds->ReadBidCode(found);
    return true;
}

// The lambda captures nothing and calls Get() at each lookup, so no pointer to a manager is stored
// when the finder is installed.
void CSbvStdsDBMgr::InstallStdBidCodeFinder()
{
    SetStdBidCodeFinder([](const QString& code, CRBidCode& found) { return Get().FindBidCode(code, found); });
}

bool CSbvStdsDBMgr::SeekBidCode(const QString& code, BOOL lock) { return SeekKey(StdBidCodes, code, lock); }

// On failure found and row are left as they were. The optional row receives the stored record,
// which a caller can keep and hand to UpdateBidCode as earlier.
bool CSbvStdsDBMgr::GetBidCode(const QString& code, CRBidCode& found, std::unique_ptr<CRDataRec>* row)
{
    if (!SeekBidCode(code, FALSE))
        return false;
    m_bidCodeFlds->ReadBidCode(found);
    if (row)
        *row = m_tables[StdBidCodes]->GetCurRec();
    return true;
}

bool CSbvStdsDBMgr::GetBidCodeDesc(const QString& code, QString& desc)
{
    CRBidCode found;
    if (!GetBidCode(code, found))
        return false;
    desc = found.Desc;
    return true;
}

int CSbvStdsDBMgr::ListBidCodes(CRBidCodeArray& codes) { return ListBidCodesFrom(QString(), codes); }

int CSbvStdsDBMgr::ListBidCodesFrom(const QString& text, CRBidCodeArray& codes)
{
    // Emptied before Open, so a failed call leaves an empty list and not the codes of a previous
    // one.
    FreeBidCodeArray(codes);
    if (!Open())
        return DataNoServer;
    CRDataSrc* t = m_tables[StdBidCodes];
    auto take = [&] {
        auto code = std::make_unique<CRBidCode>();
        m_bidCodeFlds->ReadBidCode(*code);
        codes.push_back(std::move(code));
    };
    if (text.isEmpty()) {
        // The walk stops at the first status other than DataOk, and that status is returned. The
        // prefix branch below returns DataOk instead, so callers can't read both results alike.
        int r = t->First(FALSE, 0);
        for (; r == DataOk; r = t->Next(FALSE, 0))
            take();
        return r;
    }
    // Keys are byte-compared: the codes that begin with the text follow one another.
    CRDataItrParLen itr(*t, 0, false);
    for (int found = itr.First(text, FALSE); found; found = itr.Next(FALSE))
        take();
    return DataOk;
}

bool CSbvStdsDBMgr::AddBidCode(const CRBidCode& code, QString* message)
{
    if (!Writable(StdBidCodes, message) || !Open())
        return false;
    std::unique_ptr<CRDataRec> rec = NewClearRec(StdBidCodes);
    CRErrorSet errors;
    m_bidCodeFlds->WriteBidCode(code, *rec, errors);
    return m_tables[StdBidCodes]->Add(*rec) == DataOk;
}

// The row is sought by code.Code itself, so a changed Code is not a rename: the seek would look
// for a row stored under the new code.
bool CSbvStdsDBMgr::UpdateBidCode(const CRBidCode& code, const CRDataRec* earlier, QString& message)
{
    const RUpdateTexts texts = {StdsFmt("Bid code \"%s\" already exists", code.Code),
                                QStringLiteral("Bid code has been deleted by another user"),
                                QStringLiteral("Bid code has been changed by another user")};
    CRErrorSet errors;
    return UpdateRow(
        StdBidCodes, [&] { return SeekBidCode(code.Code, TRUE); },
        [&](CRDataRec& rec) { m_bidCodeFlds->WriteBidCode(code, rec, errors); }, earlier, texts, message);
}

bool CSbvStdsDBMgr::DeleteBidCode(const QString& code, QString& message)
{
    return DeleteRow(StdBidCodes, code, QStringLiteral("Standard bid code \"%s\" already deleted"),
                     QStringLiteral("Unable to delete standard bid code \"%s\" (%d)"), message);
}
