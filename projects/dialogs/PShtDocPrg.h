// "Purge Unused Drawings": a two-page wizard that asks which drawings to keep, lists the
// project's drawings none of those criteria protects, and deletes the ticked ones with
// everything that hangs on them (and, when asked, their files).
#pragma once

#include "model/projects/SbvDwgTag.h"

#include <QWizard>

#include <array>
#include <functional>
#include <vector>

class CPPgDocPrgFlt;
class CPPgDocPrgSel;

class CPShtDocPrg : public QWizard {
public:
    // The criteria, in the order of the filter page.
    enum Flag : int { DeleteFiles, KeepDoxes, KeepValidFiles, KeepIssues, KeepScales, FlagCount };

    // A drawing the criteria do not protect: copied, since a purge changes the program's list.
    struct RCandidate {
        QString docId;
        QString desc;
        QString file;
    };

    // What the wizard asks of the program.
    struct RHost {
        // Before a drawing is deleted (the program lets go of it when it is open) and after.
        std::function<void(const QString& docId)> dwgDeleting;
        std::function<void(const QString& docId)> dwgDeleted;
        // "Refresh all information" once drawings went.
        std::function<void()> refreshAll;
    };

    // The project's drawing records (borrowed: the program's list of the open project).
    CPShtDocPrg(const QString& projId, const CSbvDwgTagArray& dwgs, RHost host, QWidget* parent = nullptr);
    ~CPShtDocPrg() override;

    bool GetFlag(int flag) const { return m_flags[size_t(flag)]; }
    void SetFlag(int flag, bool on) { m_flags[size_t(flag)] = on; }

    // The candidates under the flags, in the order of the project's list; their number.
    int CollectCandidates();
    const std::vector<RCandidate>& GetCandidates() const { return m_candidates; }

    // Finish: the ticked drawings are purged, a count of those that went is shown.
    void accept() override;
    // The number of drawings deleted; each one that is kept is told by its own message.
    int PurgeSelected();

    CPPgDocPrgFlt* GetFltPage() const { return m_pFlt; }
    CPPgDocPrgSel* GetSelPage() const { return m_pSel; }

private:
    QString m_projId;
    const CSbvDwgTagArray& m_dwgs;
    RHost m_host;
    std::array<bool, FlagCount> m_flags{false, true, true, true, true};
    std::vector<RCandidate> m_candidates;
    CPPgDocPrgFlt* m_pFlt;
    CPPgDocPrgSel* m_pSel;
};
