// The document's drawing history: the drawings and views the user visited, for Back and
// Forward, and the check for a drawing record whose file is gone.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class CSbvDwgTag;
class CSorbelDoc;

// The identifier of the record's plan-room source; empty without one.
QString DwgSourceKey(const CSbvDwgTag& record);
// Deletes the drawing from its project once the current event is handled: the drawing a
// question named, not the one still open.
void DeleteDwgLater(const QString& docId);

class CSbvDwgHistory {
public:
    explicit CSbvDwgHistory(CSorbelDoc& doc);
    ~CSbvDwgHistory();
    CSbvDwgHistory(const CSbvDwgHistory&) = delete;
    CSbvDwgHistory& operator=(const CSbvDwgHistory&) = delete;

    // -1 while empty.
    int GetPos() const { return m_pos; }
    int GetCount() const { return int(m_entries.size()); }
    // The entry's record; its ViewText is the view last seen on it.
    const CSbvDwgTag* GetEntry(int n) const;
    const QString& GetProjId() const { return m_projId; }
    const QString& GetSourceKey() const { return m_sourceKey; }
    void SetProjId(const QString& projId) { m_projId = projId; }

    // A copy of the record becomes the newest entry: a record of the history's project drops
    // the entries after the current one, a record of another project starts the history again.
    void Add(const CSbvDwgTag& record);
    // The file check, then the document opens the record and the command manager follows it;
    // 1 when opened.
    int Open(CSbvDwgTag& record);
    // Save prompt, Open, and Add on success.
    int OpenAndAdd(CSbvDwgTag& record);
    // Moves by delta, storing the view of the current entry and opening the target's drawing
    // when it is another one; the position moves only when the target opened.
    int Go(int delta);
    bool CanBack() const { return m_pos > 0; }
    bool CanForward() const { return m_pos >= 0 && m_pos < GetCount() - 1; }
    void Back();
    void Forward();
    // Goes to a drawing of the open project (and to a measurement on it), recording the step;
    // 0 when refused or the drawing does not open.
    int GoToDwg(const QString& docId, const QString& viewName, const QString& doxId, bool checkFirst);
    // Keeps the first count entries; with 0 the history also forgets its project.
    void Truncate(int count);
    void ClearHistory();
    // After the current drawing was deleted: its entries go, and the newest entry that still
    // opens is opened. False when none opened.
    bool RemoveCurrent();
    // A drawing deleted while another one is open: its entries go, the position stays on the
    // entry it was on.
    void RemoveDwgEntries(const QString& docId);
    // A drawing stored from the plan room takes the place of its entries, keeping their views.
    void ReplaceBySource(const CSbvDwgTag& record, const QString& remoteId);
    void SetDwgFileAndUrl(const QString& docId, const QString& file, const QString& url);
    void SetDocFileById(const QString& docId, const QString& file);

    // Whether to go on opening the record: its file exists, or the user located it (the record,
    // the drawing list, the database and the history take the new file). A drawing the user
    // chose to delete is deleted by its own ID once this call has returned.
    bool HandleDwgFileMissing(CSbvDwgTag& record);

private:
    struct REntry {
        std::unique_ptr<CSbvDwgTag> record;
        QString sourceKey;
    };
    static bool IsSameDwg(const REntry& a, const REntry& b);
    // Sets the view text on the drawing window; the page display follows a changed page.
    void ApplyView(const QString& view);
    void Append(REntry entry);

    CSorbelDoc& m_doc;
    int m_pos = -1;
    QString m_projId;
    QString m_sourceKey;
    std::vector<REntry> m_entries;
};
