// Issue statuses, issues and their assignments.
#include "model/online/SbvIssue.h"

namespace {

const char* const kStatusLetters[] = {"", "O", "C", "R"};
const char* const kKindLetters[] = {"", "M", "D", "I"};

}  // namespace

int IssueStatusFromText(const QString& text)
{
    for (int i = 1; i < 4; ++i) {
        if (text == QLatin1String(kStatusLetters[i]))
            return i;
    }
    return 0;
}

QString IssueStatusText(int status)
{
    return status > 0 && status < 4 ? QString::fromLatin1(kStatusLetters[status]) : QString();
}

int CombineIssueStatus(int a, int b)
{
    if (a == 0)
        return b;
    if (a == 1)
        return b == 2 ? 2 : 1;
    if (a == 3 && (b == 1 || b == 2))
        return b;
    return a;
}

QString CSbvIssAsn::GetKindCode() const
{
    return Kind > 0 && Kind < 4 ? QString::fromLatin1(kKindLetters[Kind]) : QString();
}

void CSbvIssAsn::SetKindCode(const QString& letter)
{
    Kind = 0;
    for (int i = 1; i < 4; ++i) {
        if (letter == QLatin1String(kKindLetters[i]))
            Kind = i;
    }
}

CSbvIssue::~CSbvIssue() = default;

void CSbvIssue::SetID(const QString& id)
{
    m_id = id;
    for (auto& asn : Assignments)
        asn->IssueID = id;
}

void DeleteIssues(CSbvIssueArray& issues) { issues.clear(); }
