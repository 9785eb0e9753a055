// The noun factory base, the map factory and the variable noun.
#include "data/formula/FmlaNFact.h"

// Turns names into noun tokens by looking them up in a map of values that must be filled
// beforehand. Each token takes its own copy of the value, so a later store in the map does not
// reach tokens already made.
CRFmlaNounFactory::CRFmlaNounFactory() = default;

CRFmlaNounFactory::~CRFmlaNounFactory() = default;

std::unique_ptr<CRFmlaTokFunc> CRFmlaNounFactory::MakeFunc(CRFmla&, const QString&, int&, QString&)
{
    return nullptr;
}

CRFmlaTokNounVar::CRFmlaTokNounVar(const QString& name, const CRVar& value) : m_name(name), m_value(value)
{
    SetWidth(int(m_name.size()));
}

void CRFmlaTokNounVar::Eval(CRFmla&, int&, CRVar& result) { result = m_value; }

CRFmlaNFactMap::CRFmlaNFactMap(int upperCase, const QString& nounChars, const QString& nounStartChars)
    : m_upperCase(upperCase)
{
    m_nounStart = nounStartChars;
    m_nounChars = nounChars;
}

CRFmlaNFactMap::~CRFmlaNFactMap() { DeleteExtValMap(m_values); }

void CRFmlaNFactMap::SetValue(const QString& name, const CRVar& value)
{
    const QString key = m_upperCase ? name.toUpper() : name;
    auto it = m_values.find(key);
    // A repeated name overwrites its entry in place and the last value wins. With upper-casing on,
    // "abc" and "ABC" share the entry "ABC".
    if (it != m_values.end())
        *it->second = value;
    else
        m_values.emplace(key, std::make_unique<CRVar>(value));
}

void CRFmlaNFactMap::SetValues(const CRVarMap& values) { CopyVarMap(m_values, values, m_upperCase != 0); }

std::unique_ptr<CRFmlaTokNoun> CRFmlaNFactMap::MakeNoun(const QString& name, int&, QString& message)
{
    const QString key = m_upperCase ? name.toUpper() : name;
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        message = QStringLiteral("Noun \"%1\" not defined").arg(name);
        return nullptr;
    }
    // The token carries the key, so its display text is upper-cased too, while the message above
    // quotes the name as given.
    return std::make_unique<CRFmlaTokNounVar>(key, *it->second);
}

void DeleteExtValMap(CRVarMap& values) { values.clear(); }
