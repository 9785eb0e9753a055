// A text substitution of drawing import: a text the naming prompts offer while the user types,
// kept in the standards' Substitution table and carried by standards files.
#pragma once

#include <QString>

#include <vector>

class CRStrmIn;
class CRStrmOut;

class CVrnoImpSubst {
public:
    // The properties up to the end of the object the caller opened (SubstID, Text); false when
    // another property came along (the reading still goes to the end).
    bool Read(CRStrmIn& in);
    void Write(CRStrmOut& out) const;

    QString ID;  // the standards' substitution ID
    QString Text;
};

using CVrnoImpSubstArray = std::vector<CVrnoImpSubst>;

// Inserts after the last entry whose text is not greater, ignoring case (at the front when
// none is), so that equal texts keep their order of arrival.
void InsertSubstSorted(CVrnoImpSubstArray& array, const CVrnoImpSubst& subst);
// The index of the first substitution with exactly that ID, or -1.
int FindSubstById(const CVrnoImpSubstArray& array, const QString& id);
