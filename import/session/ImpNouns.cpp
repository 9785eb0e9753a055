// The import nouns and the checks of name-mapping formulas.
#include "import/session/ImpNouns.h"

#include "data/formula/Fmla.h"
#include "foundation/ErrorSet.h"
#include "foundation/Var.h"
#include "import/session/ImpDwgTag.h"

namespace {

// Evaluates the formulas that build import names, with operands filled from the current record and
// session values. The parser asks CVrnoImpNFact for each operand and gets a token holding its id;
// evaluating the token calls back into EvalNoun. SetRecord or SetPreview therefore has to come
// before the evaluation, not before the parse. The position in this table is the operand's id, so
// its order must stay in step with the Noun constants.
const char* const kNounNames[NounCount] = {"BiSequence", "Discipline", "Folder",      "Location",  "Name",   "Prefix",
                                           "QuadSequence", "Sequence", "TriSequence", "UserInput", "Version"};

// Pads but never cuts: with 3 digits, 7 becomes "007" and 1234 stays "1234".
QString Padded(int number, int digits) { return QString::number(number).rightJustified(digits, QLatin1Char('0')); }

}  // namespace

QString ImpNounName(int id) { return id >= 0 && id < NounCount ? QString::fromLatin1(kNounNames[id]) : QString(); }

int FindImpNoun(const QString& name)
{
    for (int id = 0; id < NounCount; ++id) {
        if (name.compare(QLatin1String(kNounNames[id]), Qt::CaseInsensitive) == 0)
            return id;
    }
    return -1;
}

void ClearNounUsage(RImpNounUsage& usage) { usage.fill(false); }

// Marks are only added, so one usage can gather several formulas; clear it before the first.
void MarkNounUsage(const CRFmla& fmla, RImpNounUsage& usage)
{
    for (int i = 0; i < fmla.GetTokCount(); ++i) {
        if (const auto* noun = dynamic_cast<const CVrnoImpNmMapTok*>(fmla.GetTok(i)))
            usage[size_t(noun->NounId())] = true;
    }
}

bool UsesDistinctNames(const RImpNounUsage& usage)
{
    for (int id : {NounBiSequence, NounQuadSequence, NounSequence, NounTriSequence, NounUserInput}) {
        if (usage[size_t(id)])
            return true;
    }
    return false;
}

void CVrnoImpNFact::SetPreview(bool on, int number)
{
    m_preview = on;
    m_number = number;
}

// The record is kept by pointer and must live as long as formulas are evaluated against it. Null
// leaves the bare base as sequence and empty record texts.
void CVrnoImpNFact::SetRecord(const CVrnoImpDwgTag* record, int seqBase)
{
    m_record = record;
    m_seqBase = seqBase;
}

std::unique_ptr<CRFmlaTokNoun> CVrnoImpNFact::MakeNoun(const QString& name, int&, QString& message)
{
    const int id = FindImpNoun(name);
    if (id < 0) {
        message = QStringLiteral("Invalid operand");
        return nullptr;
    }
    message.clear();
    // The token refers to this factory, which must outlive the formula.
    return std::make_unique<CVrnoImpNmMapTok>(id, *this);
}

void CVrnoImpNFact::EvalNoun(int id, CRVar& result) const
{
    // With base 100, record 7 gives 107, or 103 if its override is 3. A preview uses its own
    // number without the base.
    const int seq = m_preview ? m_number : m_seqBase + (m_record ? m_record->GetSeq() : 0);
    switch (id) {
    case NounBiSequence: result.SetStr(Padded(seq, 2)); return;
    case NounTriSequence: result.SetStr(Padded(seq, 3)); return;
    case NounQuadSequence: result.SetStr(Padded(seq, 4)); return;
    // A number, not padded text, unlike the three above.
    case NounSequence: result.SetDouble(seq); return;
    default: break;
    }
    // Sequences are already done, so a preview shows the other operands as their names, such as
    // "PREFIX".
    if (m_preview) {
        result.SetStr(ImpNounName(id).toUpper());
        return;
    }
    switch (id) {
    case NounDiscipline: result.SetStr(Discipline); break;
    case NounFolder: result.SetStr(m_record ? m_record->SourceSubFolder : QString()); break;
    case NounLocation: result.SetStr(Location); break;
    case NounName: result.SetStr(m_record ? m_record->Name : QString()); break;
    case NounPrefix: result.SetStr(Prefix); break;
    case NounUserInput: result.SetStr(UserInput); break;
    case NounVersion: result.SetStr(Version); break;
    default: result.SetStr(QString()); break;
    }
}

CVrnoImpNmMapTok::CVrnoImpNmMapTok(int id, const CVrnoImpNFact& factory) : m_id(id), m_factory(factory)
{
    SetWidth(int(ImpNounName(id).size()));
}

void CVrnoImpNmMapTok::Eval(CRFmla&, int&, CRVar& result) { m_factory.EvalNoun(m_id, result); }

QString CheckNmMapFmla(const QString& text, const QString& label, bool required, bool needsDistinctNames,
                       CVrnoImpNFact& factory)
{
    if (text.isEmpty())
        return required ? QStringLiteral("You must specify a %1").arg(label) : QString();
    CRFmla fmla(&factory);
    CRErrorSet errors;
    if (!fmla.Parse(text, errors))
        return QStringLiteral("%1 is invalid: %2").arg(label, errors.GetErrorText(0));
    // One operand that can differ between records is enough; "Prefix" alone is refused.
    if (needsDistinctNames) {
        RImpNounUsage usage;
        ClearNounUsage(usage);
        MarkNounUsage(fmla, usage);
        if (!UsesDistinctNames(usage))
            return QStringLiteral("You must use the operand \"UserInput\"\nor a sequence operand in %1\n"
                                  "(otherwise all imported files will have the same name)")
                .arg(text);
    }
    return {};
}

// An empty result may mean empty text, a parse error or a failed evaluation.
QString EvalNmMapFmla(const QString& text, CVrnoImpNFact& factory, RImpNounUsage* usage)
{
    if (text.isEmpty())
        return {};
    CRFmla fmla(&factory);
    CRErrorSet errors;
    if (!fmla.Parse(text, errors))
        return {};
    // Marked before evaluation, so the marks stand even if that fails.
    if (usage)
        MarkNounUsage(fmla, *usage);
    CRVar value;
    if (!fmla.Evaluate(value))
        return {};
    value.ChangeType(CRVar::Text);
    return value.GetStr();
}
