// The nouns of name-mapping formulas: what each gives when a page is named (or in a preview),
// the factory that makes them, the nouns a formula uses and the formula checks.
#pragma once

#include "data/formula/FmlaNFact.h"

#include <QString>

#include <array>

class CRFmla;
class CVrnoImpDwgTag;

// The import nouns by id, in table order.
enum RVrnoImpNoun : int {
    NounBiSequence = 0, NounDiscipline, NounFolder, NounLocation, NounName, NounPrefix, NounQuadSequence,
    NounSequence, NounTriSequence, NounUserInput, NounVersion, NounCount
};

QString ImpNounName(int id);
// The id of a noun name ignoring case, or -1.
int FindImpNoun(const QString& name);

using RImpNounUsage = std::array<bool, NounCount>;
void ClearNounUsage(RImpNounUsage& usage);
// Sets the flag of every import noun of a parsed formula.
void MarkNounUsage(const CRFmla& fmla, RImpNounUsage& usage);
// A sequence noun or UserInput: the names of the pages differ.
bool UsesDistinctNames(const RImpNounUsage& usage);

class CVrnoImpNFact : public CRFmlaNounFactory {
public:
    // Preview: the sequence nouns give the number, every other noun its own name in capitals.
    void SetPreview(bool on, int number);
    bool IsPreview() const { return m_preview; }
    // The page being named (not owned) and the session's sequence base.
    void SetRecord(const CVrnoImpDwgTag* record, int seqBase);
    const CVrnoImpDwgTag* GetRecord() const { return m_record; }

    // "Invalid operand" for a name not in the table.
    std::unique_ptr<CRFmlaTokNoun> MakeNoun(const QString& name, int& code, QString& message) override;
    void EvalNoun(int id, CRVar& result) const;

    QString Discipline;
    QString Location;
    QString Prefix;
    QString UserInput;
    QString Version;

private:
    bool m_preview = false;
    int m_number = 0;
    int m_seqBase = 0;
    const CVrnoImpDwgTag* m_record = nullptr;
};

class CVrnoImpNmMapTok : public CRFmlaTokNoun {
public:
    CVrnoImpNmMapTok(int id, const CVrnoImpNFact& factory);
    void Eval(CRFmla& fmla, int& index, CRVar& result) override;
    QString GetText() const override { return ImpNounName(m_id); }
    int NounId() const { return m_id; }

private:
    int m_id;
    const CVrnoImpNFact& m_factory;
};

// The formula checks of the mapping editors: an empty text passes unless required, a text
// must parse, and the file-name formula must use UserInput or a sequence. Empty when it
// passes, else the message to show.
QString CheckNmMapFmla(const QString& text, const QString& label, bool required, bool needsDistinctNames,
                       CVrnoImpNFact& factory);
// Parses and evaluates a formula into text; empty for an empty or unparsable formula, and the
// nouns it uses marked when usage is given.
QString EvalNmMapFmla(const QString& text, CVrnoImpNFact& factory, RImpNounUsage* usage = nullptr);
