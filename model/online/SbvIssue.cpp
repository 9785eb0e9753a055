// Issue statuses, issues with their activities and assignments.
#include "model/online/SbvIssue.h"

#include "foundation/GuidText.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/ProjPrefStore.h"

#include <algorithm>

namespace {

// The status and kind numbers index these tables directly, so slot 0 holds an empty text for
// "none". The range checks and loops below stop at 4 and have to change together with the tables.
const char* const kStatusLetters[] = {"", "O", "C", "R"};
const char* const kKindLetters[] = {"", "M", "D", "I"};
const char* const kStatusNames[] = {"", "Open", "Critical", "Resolved"};

// The creator of new issues and activities of the project.
void ProjCreator(const QString& projId, QString& name, QString& user)
{
    RProjPrefStore* store = GetProjPrefStore();
    // The creator name decides the source: once the project has one, the user comes from the
    // project too and may end up empty. The setting is then not consulted.
    if (store && store->GetProjPref(projId, RProjPref::SHCrName, name, false)) {
        user.clear();
        store->GetProjPref(projId, RProjPref::SHCrUser, user, false);
        return;
    }
    name.clear();
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadStr(RPref::UserID, name);
    user = name;
}

}  // namespace

bool IsIssueProjLinked(const QString& projId)
{
    QString user;
    RProjPrefStore* store = GetProjPrefStore();
    // Only the success of the read counts; the user text itself is dropped.
    return store && !projId.isEmpty() && store->GetProjPref(projId, RProjPref::SHCrUser, user, false);
}

int IssueStatusFromText(const QString& text)
{
    // Starting at 1 keeps an empty text from matching slot 0. The comparison is exact, so "o"
    // gives 0.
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

QString IssueStatusName(int status)
{
    return status > 0 && status < 4 ? QString::fromLatin1(kStatusNames[status]) : QString();
}

int CombineIssueStatus(int a, int b)
{
    // Folding 3, 1, 2 from 0 goes 0 to 3, 3 to 1, 1 to 2; critical then stays, whatever follows.
    if (a == 0)
        return b;
    if (a == 1)
        return b == 2 ? 2 : 1;
    if (a == 3 && (b == 1 || b == 2))
        return b;
    return a;
}

CSbvIssAsn::CSbvIssAsn(CSbvIssue* owner) : Issue(owner)
{
    // The ID is copied, not looked up through the owner, so a later change reaches this object
    // only through SetID of the issue.
    if (owner)
        IssueID = owner->GetID();
}

QString CSbvIssAsn::GetKindCode() const
{
    return Kind > 0 && Kind < 4 ? QString::fromLatin1(kKindLetters[Kind]) : QString();
}

void CSbvIssAsn::SetKindCode(const QString& letter)
{
    // Reset first, so that an unknown letter leaves 0 and not the earlier kind.
    Kind = 0;
    for (int i = 1; i < 4; ++i) {
        if (letter == QLatin1String(kKindLetters[i]))
            Kind = i;
    }
}

CSbvIssAct::CSbvIssAct(CSbvIssue* owner) : Issue(owner)
{
    if (owner)
        IssueID = owner->GetID();
}

bool CSbvIssAct::AddTarget(const QString& id)
{
    if (FindTarget(id) >= 0)
        return false;
    Targets.append(id);
    return true;
}

int CSbvIssAct::FindTarget(const QString& id) const { return int(Targets.indexOf(id)); }

bool CSbvIssAct::RemoveTarget(const QString& id) { return Targets.removeOne(id); }

CSbvIssue::CSbvIssue(const CSbvIssue& other) { *this = other; }

CSbvIssue& CSbvIssue::operator=(const CSbvIssue& other)
{
    // Without this check, clearing the arrays below would destroy the activities and assignments
    // about to be copied.
    if (this == &other)
        return *this;
    StatCurr = other.StatCurr;
    StatOrig = other.StatOrig;
    CanChgStat = other.CanChgStat;
    PostTime = other.PostTime;
    CreateName = other.CreateName;
    CreateUser = other.CreateUser;
    Desc = other.Desc;
    Guid = other.Guid;
    Note = other.Note;
    EditTexts = other.EditTexts;
    RemovedTargets = other.RemovedTargets;
    RowVersion = other.RowVersion;
    m_id = other.m_id;
    Activities.clear();
    for (const auto& act : other.Activities) {
        auto copy = std::make_unique<CSbvIssAct>(*act);
        // The member-wise copy still points to the source issue, which may be destroyed before
        // this one.
        copy->Issue = this;
        copy->IssueID = m_id;
        Activities.push_back(std::move(copy));
    }
    Assignments.clear();
    for (const auto& asn : other.Assignments) {
        auto copy = std::make_unique<CSbvIssAsn>(*asn);
        copy->Issue = this;
        copy->IssueID = m_id;
        Assignments.push_back(std::move(copy));
    }
    return *this;
}

CSbvIssue::~CSbvIssue() = default;

void CSbvIssue::InitNew(const QString& projId)
{
    StatCurr = StatOrig = 1;
    ProjCreator(projId, CreateName, CreateUser);
}

void CSbvIssue::SetID(const QString& id)
{
    m_id = id;
    for (auto& act : Activities)
        act->IssueID = id;
    for (auto& asn : Assignments)
        asn->IssueID = id;
}

bool CSbvIssue::AddAsn(const QString& targetId, int kind, const QString& view, int activity)
{
    bool grew = false;
    const bool known = std::any_of(Assignments.begin(), Assignments.end(), [&](const auto& asn) {
        return asn->DocDoxID.compare(targetId, Qt::CaseInsensitive) == 0;
    });
    if (!known) {
        auto asn = std::make_unique<CSbvIssAsn>(this);
        asn->DocDoxID = targetId;
        asn->Kind = kind;
        asn->View = view;
        Assignments.push_back(std::move(asn));
        grew = true;
    }
    // A target that is already assigned keeps its kind and view but can still be new to the
    // activity, which also counts as growth. An index outside the list, such as -1, skips this
    // step.
    if (activity >= 0 && activity < int(Activities.size()) && Activities[size_t(activity)]->AddTarget(targetId))
        grew = true;
    return grew;
}

bool CSbvIssue::RemoveAsn(const QString& targetId)
{
    const auto it = std::find_if(Assignments.begin(), Assignments.end(),
                                 [&](const auto& asn) { return asn->DocDoxID == targetId; });
    if (it == Assignments.end())
        return false;
    Assignments.erase(it);
    // The activities hold the target as plain text, so each list is cleaned separately.
    // RemovedTargets is left to the caller.
    for (auto& act : Activities)
        act->RemoveTarget(targetId);
    return true;
}

CSbvIssAsn* CSbvIssue::FindAsn(const QString& targetId) const
{
    for (const auto& asn : Assignments) {
        if (asn->DocDoxID == targetId)
            return asn.get();
    }
    return nullptr;
}

CSbvIssAct* CSbvIssue::AddNewAct(const QString& projId)
{
    auto act = std::make_unique<CSbvIssAct>(this);
    // The status is a snapshot; later changes of StatCurr do not reach the activity. Its post time
    // stays 0, so HasUnposted answers true until StampPostTime runs.
    act->Status = StatCurr;
    ProjCreator(projId, act->CreateName, act->CreateUser);
    if (act->Guid.isEmpty())
        act->Guid = NewGuidText();
    Activities.push_back(std::move(act));
    // The pointer is owned by the issue and survives growth of the array, which moves only the
    // unique_ptrs.
    return Activities.back().get();
}

void CSbvIssue::StampPostTime(std::int64_t time)
{
    PostTime = time;
    for (auto& act : Activities) {
        // Activities posted earlier keep their time: stamping 900 turns post times 500 and 0 into
        // 500 and 900, while the issue's own time is overwritten in any case.
        if (act->PostTime == 0)
            act->PostTime = time;
    }
}

bool CSbvIssue::HasUnposted() const
{
    return PostTime == 0 ||
           std::any_of(Activities.begin(), Activities.end(), [](const auto& act) { return act->PostTime == 0; });
}

void DeleteIssues(CSbvIssueArray& issues) { issues.clear(); }
