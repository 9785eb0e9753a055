// The template nouns: names resolved against the quantities, the earlier variables and the
// kind's computed names, in that order.
#include "model/extensions/ExtStdNouns.h"

#include "foundation/Var.h"

// Resolves the names in a template formula under check to placeholder nouns. MakeNoun looks
// through the quantities, the variables below its index and the extra names, ignoring case, and
// the first match wins, so a quantity hides a variable of the same name. The factory copies both
// lists but not the variables themselves, which have to outlive it.
const QStringList& ExtMeasNames()
{
    static const QStringList names = {QStringLiteral("Area"),        QStringLiteral("Count"),
                                      QStringLiteral("Length"),      QStringLiteral("Perim"),
                                      QStringLiteral("Perimeter"),   QStringLiteral("GroupCount"),
                                      QStringLiteral("SegmentLen1"), QStringLiteral("SegmentLen2"),
                                      QStringLiteral("UncountedPts")};
    return names;
}

CRFmlaTokNounVarItem::CRFmlaTokNounVarItem(const QString& name, const CRVar& value, int isVar)
    : CRFmlaTokNounVar(name, value), m_isVar(isVar)
{
}

CRFmlaNFactExtStd::CRFmlaNFactExtStd(const CSbvExtItemList& vars, int index, const QStringList* extra)
    : m_vars(vars), m_index(index), m_extra(extra ? *extra : QStringList())
{
    m_nounStart = QStringLiteral("_");
    m_nounChars = QStringLiteral("_");
}

std::unique_ptr<CRFmlaTokNoun> CRFmlaNFactExtStd::MakeNoun(const QString& name, int&, QString& message)
{
    CRVar zero;
    zero.SetDouble(0.0);
    for (const QString& meas : ExtMeasNames()) {
        if (meas.compare(name, Qt::CaseInsensitive) == 0)
            return std::make_unique<CRFmlaTokNounVarItem>(meas, zero, 0);
    }
    // Stopping before m_index keeps a formula from naming itself or a later variable, so a
    // template that passes has no cycles.
    for (int i = 0; i < m_index && i < int(m_vars.size()); ++i) {
        const CSbvExtStdItem* item = m_vars[size_t(i)];
        if (item && item->Name.compare(name, Qt::CaseInsensitive) == 0) {
            CRVar value;
            if (item->Type == CSbvExtStdItem::CheckBox)
                value.SetBool(0);
            else
                value.SetDouble(0.0);
            // The noun carries the template's spelling of the name, not the one typed in the
            // formula.
            return std::make_unique<CRFmlaTokNounVarItem>(item->Name, value, 1);
        }
    }
    for (const QString& extra : m_extra) {
        if (extra.compare(name, Qt::CaseInsensitive) == 0)
            return std::make_unique<CRFmlaTokNounVarItem>(extra, zero, 1);
    }
    message = QStringLiteral("Noun \"%1\" not defined").arg(name);
    return nullptr;
}
