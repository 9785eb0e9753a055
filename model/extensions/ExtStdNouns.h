// The names a template's formula may use while it is edited or validated: the measurement
// quantities, the variables above it and the kind's computed names. The nouns carry 0 or
// false, so a formula can be checked but not computed.
#pragma once

#include "data/formula/FmlaNFact.h"
#include "model/extensions/SbvExtStd.h"

#include <QStringList>

// The measurement quantities every extension formula may name, in prompt order.
const QStringList& ExtMeasNames();

class CRFmlaTokNounVarItem : public CRFmlaTokNounVar {
public:
    CRFmlaTokNounVarItem(const QString& name, const CRVar& value, int isVar);
    // 1 for a template variable or a computed name, 0 for a measurement quantity.
    int IsVar() const { return m_isVar; }

private:
    int m_isVar;
};

class CRFmlaNFactExtStd : public CRFmlaNounFactory {
public:
    // vars and extra are not owned; only the variables before index may be named.
    CRFmlaNFactExtStd(const CSbvExtItemList& vars, int index, const QStringList* extra);

    std::unique_ptr<CRFmlaTokNoun> MakeNoun(const QString& name, int& code, QString& message) override;

    const CSbvExtItemList& Vars() const { return m_vars; }
    int Index() const { return m_index; }
    const QStringList& Extra() const { return m_extra; }

private:
    CSbvExtItemList m_vars;
    int m_index;
    QStringList m_extra;
};
