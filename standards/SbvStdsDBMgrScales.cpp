// Standard scale rows (StdScales, keyed by description) and substitution rows (Substitution).
#include "standards/SbvStdsDBMgr.h"

#include "data/DataLayer.h"
#include "foundation/ErrorSet.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scale.h"
#include "foundation/Var.h"
#include "data/fields/FieldBind.h"
#include "data/fields/ScaleFlds.h"

// Reads and writes standard scales and substitutions through the shared seek, update and delete
// steps. A scale goes through m_scaleFlds, which reads the table's current row, so a seek or a
// walk step has to come directly before each read. The row copy handed out with a loaded scale is
// meant to come back as the earlier row of an update, where it gives both the key and the state to
// compare with. Substitutions have generated IDs and no update.
bool CSbvStdsDBMgr::SeekStdScale(const QString& desc, BOOL lock) { return SeekKey(StdScales, desc, lock); }

bool CSbvStdsDBMgr::LoadStdScale(const QString& desc, CRScale& scale, std::unique_ptr<CRDataRec>* row)
{
    if (!SeekStdScale(desc, FALSE))
        return false;
    m_scaleFlds->ReadScale(scale);
    // Copied while the table still stands on the row that was just read, so that scale and row
    // belong together.
    if (row)
        *row = m_tables[StdScales]->GetCurRec();
    return true;
}

int CSbvStdsDBMgr::ListStdScales(CRScalePtrArray& scales)
{
    while (!scales.empty())
        scales.pop_back();
    if (!Open())
        return DataNoServer;
    CRDataSrc* t = m_tables[StdScales];
    int r = t->First(FALSE, 0);
    for (; r == DataOk; r = t->Next(FALSE, 0)) {
        auto scale = std::make_unique<CRScale>();
        m_scaleFlds->ReadScale(*scale);
        scales.push_back(std::move(scale));
    }
    // The walk ends on the first result other than DataOk, so a complete listing does not return
    // DataOk either; DataNoServer tells that nothing could be read.
    return r;
}

bool CSbvStdsDBMgr::AddStdScale(const CRScale& scale, QString& message)
{
    if (!Writable(StdScales, &message) || !Open())
        return false;
    std::unique_ptr<CRDataRec> rec = NewClearRec(StdScales);
    CRErrorSet errors;
    m_scaleFlds->WriteScale(scale, *rec, errors);
    if (m_tables[StdScales]->Add(*rec) == DataOk)
        return true;
    message = StdsFmt("Standard scale \"%s\" already defined", scale.Desc);
    return false;
}

bool CSbvStdsDBMgr::UpdateStdScale(const CRScale& scale, const CRDataRec* earlier, QString& message)
{
    // The noServer text is not given here, so it keeps what RUpdateTexts itself provides.
    const RUpdateTexts texts = {StdsFmt("A scale with description \"%s\" already exists", scale.Desc),
                                QStringLiteral("Scale has been deleted by another user"),
                                QStringLiteral("Scale has been changed by another user")};
    CRErrorSet errors;
    // The row is found by its stored description: a renamed scale is found by the earlier one.
    QString key = scale.Desc;
    if (earlier) {
        CRVar v;
        // Example: a scale read as "1:50" and renamed to "1:60" is sought as "1:50", and the fill
        // step then writes "1:60". Should Update report a duplicate, the message names "1:60".
        // Without an earlier row the scale's own description is the key.
        if (const CRDataFld* desc = BindField(m_tables[StdScales], QStringLiteral("Desc")); desc && earlier->GetFieldValue(*desc, v)) {
            v.ChangeType(CRVar::Text);
            key = v.GetStr();
        }
    }
    // The lambdas capture key, scale and errors by reference; this holds because UpdateRow calls
    // them before it returns.
    return UpdateRow(
        StdScales, [&] { return SeekStdScale(key, TRUE); },
        [&](CRDataRec& rec) { m_scaleFlds->WriteScale(scale, rec, errors); }, earlier, texts, message);
}

bool CSbvStdsDBMgr::DeleteStdScale(const QString& desc, QString& message)
{
    return DeleteRow(StdScales, desc, QStringLiteral("Standard scale \"%s\" already deleted"),
                     QStringLiteral("Unable to delete standard scale \"%s\" (%d)"), message);
}

void CSbvStdsDBMgr::ListStdScaleDescs(QStringList& descs)
{
    descs.clear();
    if (!Open())
        return;
    // Stays 0, other units before feet, when there are no preferences.
    int order = 0;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadInt(RPref::ScaleUseImpMet, order);
    QStringList others;
    QStringList feet;
    CRDataSrc* t = m_tables[StdScales];
    for (int r = t->First(FALSE, 0); r == DataOk; r = t->Next(FALSE, 0)) {
        QString desc;
        m_scaleFlds->GetDesc(desc);
        (m_scaleFlds->GetDwgUom() == ScaleFoot ? feet : others).append(desc);
        // An order outside 0 to 3 keeps the table's own sequence, so descs is filled during the
        // walk and the switch below leaves it alone.
        if (order < 0 || order > 3)
            descs.append(desc);
    }
    // Example: rows A (feet), B (metric), C (feet) give B, A, C for 0, B for 1, A, C, B for 2 and
    // A, C for 3. An order of 7 gives A, B, C.
    switch (order) {
    case 0: descs = others + feet; break;
    case 1: descs = others; break;
    case 2: descs = feet + others; break;
    case 3: descs = feet; break;
    default: break;
    }
}

bool CSbvStdsDBMgr::SeekSubst(const QString& id, BOOL lock) { return SeekKey(Substitution, id, lock); }

int CSbvStdsDBMgr::ListSubsts(CVrnoImpSubstArray& substs)
{
    substs.clear();
    if (!Open())
        return DataNoServer;
    CRDataSrc* t = m_tables[Substitution];
    // The fields are bound once before the walk; each ReadFieldText then gives the value of the
    // row the table stands on.
    const CRDataFld* id = BindField(t, QStringLiteral("SubstID"));
    const CRDataFld* text = BindField(t, QStringLiteral("SubstText"));
    int r = t->First(FALSE, 0);
    for (; r == DataOk; r = t->Next(FALSE, 0))
        InsertSubstSorted(substs, {ReadFieldText(id), ReadFieldText(text)});
    return r;
}

bool CSbvStdsDBMgr::AddSubst(CVrnoImpSubst& subst, QString* message)
{
    if (!Writable(Substitution, message) || !Open())
        return false;
    QString id;
    if (!NewStdId(id))
        return false;
    // The new ID goes into the caller's object before the write and stays there even when Add
    // fails.
    subst.ID = id;
    CRDataSrc* t = m_tables[Substitution];
    std::unique_ptr<CRDataRec> rec = NewClearRec(Substitution);
    CRErrorSet errors;
    WriteFieldText(BindField(t, QStringLiteral("SubstID")), *rec, subst.ID, errors);
    WriteFieldText(BindField(t, QStringLiteral("SubstText")), *rec, subst.Text, errors);
    const int r = t->Add(*rec);
    if (r != DataOk && message)
        *message = AddFailText(r, StdsFmt("A substitution with ID \"%s\" already exists", subst.ID),
                               QStringLiteral("Unable to add substitution"));
    return r == DataOk;
}

// The pattern's %.0s takes the key argument and prints nothing of it, so that %d meets the result:
// 5 gives "Unable to delete substitution (5)".
bool CSbvStdsDBMgr::DeleteSubst(const QString& id, QString& message)
{
    // The ID is left out of the failure text.
    return DeleteRow(Substitution, id, QStringLiteral("Substitution already deleted"),
                     QStringLiteral("Unable to delete substitution %.0s(%d)"), message);
}
