// The work-breakdown values of a measurement, at most one per category, and the helpers that
// copy, set and store such lists.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class CRStrmIn;
class CRStrmOut;

class CSbvTkoBrkdn {
public:
    CSbvTkoBrkdn() = default;
    CSbvTkoBrkdn(int catId, int codeId, const QString& code) : CatID(catId), CodeID(codeId), Code(code) {}

    // "CatID", "CodeID" and "Code"; trailing blanks of the code are cut.
    void Read(CRStrmIn& in);
    void Write(CRStrmOut& out) const;
    QString FormatCatID() const { return QString::number(CatID); }
    // Whether the breakdown manager knows the category; readers drop values of others.
    bool HasCat() const;

    int CatID = 0;   // the category number; its ID is the decimal text
    int CodeID = 0;  // -1 when the value was set on the measurement
    QString Code;
};

using CSbvTkoBrkdnArray = std::vector<std::unique_ptr<CSbvTkoBrkdn>>;

// Appends copies; the target keeps what it held.
void CopyTkoBrkdns(CSbvTkoBrkdnArray& to, const CSbvTkoBrkdnArray& from);
void ClearTkoBrkdns(CSbvTkoBrkdnArray& list);
// A non-empty code replaces the category's value or is appended; an empty one removes it.
void SetTkoBrkdn(CSbvTkoBrkdnArray& list, int catId, int codeId, const QString& code);
