// What the breakdown panel of the control panel shows for the current project: the categories
// used in it with the codes the measurements of the current page carry, and the users who
// created doxels on the drawing.
#pragma once

#include "model/records/TkoBrkdn.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One category used in a project.
struct CSbvProjBrkdnCat {
    int Number = 0;
    QString Desc;
};

class CSbvProjBrkdnCatList {
public:
    // The categories the breakdown manager marks used, in its order.
    void Fill(const QString& projId);
    // Null outside the list.
    const CSbvProjBrkdnCat* GetAt(int i) const;
    int GetCount() const { return int(m_cats.size()); }

    int Filled = 0;
    QString ProjID;

private:
    std::vector<std::unique_ptr<CSbvProjBrkdnCat>> m_cats;
};

struct CPnlBrkdnCode {
    int CodeID = 0;
    QString Code;
};

class CPnlBrkdnCat {
public:
    // A code not yet listed goes into the list sorted by its text.
    void AddCode(const CSbvTkoBrkdn& value);
    void ClearCodes();
    const std::vector<std::unique_ptr<CPnlBrkdnCode>>& Codes() const { return m_codes; }

    int Number = 0;
    QString Desc;

private:
    std::vector<std::unique_ptr<CPnlBrkdnCode>> m_codes;
    QHash<QString, CPnlBrkdnCode*> m_map;
};

// What the panel reads of one doxel of the open drawing.
struct RPnlBrkdnDox {
    QString Creator;
    // The measurement's values; null for a doxel that is not a takeoff measurement.
    const CSbvTkoBrkdnArray* Brkdns = nullptr;
    // On the drawing's current page, and shown by its display filter or hidden only by the
    // filter's breakdown part.
    bool Offered = false;
};

class CPnlBrkdnSet {
public:
    // The project's used categories, sorted by description, without codes.
    void SetProject(const QString& projId);
    // Nothing for a category the panel does not show.
    void AddValue(const CSbvTkoBrkdn& value);
    // Creators and codes of the open drawing's doxels, in drawing order; null when no drawing
    // is open. Codes of earlier refreshes stay unless cleared.
    void Refresh(bool clearCodes, const std::vector<RPnlBrkdnDox>* doxels);

    const QString& GetProjectID() const { return m_projId; }
    const QStringList& Creators() const { return m_creators; }
    const std::vector<std::unique_ptr<CPnlBrkdnCat>>& Cats() const { return m_cats; }
    // Categories are keyed by the low 16 bits of their number.
    CPnlBrkdnCat* FindCat(int number) const { return m_numMap.value(number & 0xFFFF, nullptr); }

private:
    QString m_projId;
    QStringList m_creators;  // byte-wise ascending
    QSet<QString> m_creatorSet;
    std::vector<std::unique_ptr<CPnlBrkdnCat>> m_cats;
    QHash<int, CPnlBrkdnCat*> m_numMap;
};
