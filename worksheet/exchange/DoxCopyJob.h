// One move or copy of selected measurements and annotations from a drawing onto the newer
// drawing it is compared with: the clones carried over through the comparison's transform, the
// page and detail scales settled for the new drawing, the writes and the assignments.
#pragma once

#include "foundation/Scale.h"
#include "model/projects/SbvDwgTag.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CSbvDox;
class CSbvDoxTko;
class CSorbelDwg;
class QWidget;

// Asks the new scale of the page (empty description) or of a detail scale, suggested from the
// old scale and the comparison's ratio; none when the user cancelled.
using RAskCopyScale =
    std::function<std::unique_ptr<CRScale>(const QString& detDesc, const CRScale& oldScale, double ratio)>;

class CDoxCopyJob {
public:
    // One detail scale of the old drawing that a selected measurement uses.
    struct Mapping {
        QString desc;
        CRScaleDet oldDet;
        CRScaleDet* newDet = nullptr;       // in the new drawing, once matched or added
        std::unique_ptr<CRScaleDet> copy;   // still to be added to the new drawing
        bool failed = false;                // the copy could not be added
    };
    struct Entry {
        CSbvDox* source = nullptr;          // on the old drawing, not owned
        std::unique_ptr<CSbvDox> clone;     // carried over to the new page
        Mapping* mapping = nullptr;
    };

    // The comparison record names the new drawing; it is read with its scales and doxels.
    CDoxCopyJob(CSorbelDwg& oldDwg, const CSbvDwgCmp& cmp, QWidget* owner);
    ~CDoxCopyJob();

    // False, with nothing read, when the new drawing is not in the project database.
    bool ReadNewDwg();
    // Takes the doxels (selection order), checks them and settles the scales; false (told)
    // stops the run.
    bool Collect(const std::vector<CSbvDox*>& doxs);
    // Writes the clones (MOVE: over the sources' rows, keeping their IDs and GUIDs; COPY: as
    // new rows) and, for copies, their assignments. Every failed write is in the result, and a
    // source whose copy failed keeps its assignments.
    QStringList Execute(bool move, bool copyAsn, bool deleteOld);

    void SetAskScale(RAskCopyScale ask) { m_askScale = std::move(ask); }
    // The comparison's scale of the new page against the old, rounded to 0.001.
    double GetRatio() const { return m_ratio; }
    int GetMeasCount() const { return m_meas; }
    int GetAnoCount() const { return m_anos; }
    const QString& GetOldProjId() const { return m_oldProjId; }
    const QString& GetNewProjId() const { return m_newProjId; }
    const CSorbelDwg* GetNewDwg() const { return m_newDwg.get(); }
    const CRScale* GetNewPageScale() const { return m_pageScale.get(); }
    const std::vector<Entry>& GetEntries() const { return m_entries; }

    // The worksheet item of another project that stands for the item: found by code (or, for
    // an item without one, by description) level by level, made where missing. Empty, with
    // the error, when an item could not be added.
    static QString CopyItemPath(const QString& nodeId, const QString& newProjId, QString& error);

private:
    int NewDpi() const;
    Mapping* MapDetScale(const CRScaleDet& oldDet);
    bool CheckScales();
    bool CheckDetScaleCopy(const Mapping& mapping);
    bool Tell(const QString& text) const;
    void CopyAssignments(const Entry& entry, bool deleteOld, QStringList& errors);

    CSorbelDwg& m_oldDwg;
    CSbvDwgCmp m_cmp;
    std::unique_ptr<CSbvDwgCmpXfm> m_xfm;
    std::unique_ptr<CSorbelDwg> m_newDwg;
    QWidget* m_owner;
    QString m_oldProjId;
    QString m_newProjId;
    double m_ratio = 1.0;
    int m_meas = 0;
    int m_anos = 0;
    std::unique_ptr<CRScale> m_pageScale;
    std::vector<const CRScaleDet*> m_candidates;
    std::vector<std::unique_ptr<Mapping>> m_mappings;
    std::vector<Entry> m_entries;
    RAskCopyScale m_askScale;
};
