// The download queue: the documents in the order they are fetched, and the recording of a
// fetched drawing in the project it belongs to.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class CSbvDnldDoc;
class CSbvDwgTag;

class CSbvDnldMgr {
public:
    virtual ~CSbvDnldMgr();

    void Add(std::unique_ptr<CSbvDnldDoc> doc) { m_docs.push_back(std::move(doc)); }
    // Removes the entry; the document goes to the caller.
    std::unique_ptr<CSbvDnldDoc> TakeAt(int index);
    std::vector<std::unique_ptr<CSbvDnldDoc>> TakeAll() { return std::exchange(m_docs, {}); }
    // The first document with both IDs; -1 in index when none.
    CSbvDnldDoc* Find(const QString& remoteFileId, const QString& remoteProjId, int* index = nullptr) const;
    // Removes the entry at from and inserts it before the one that was at to.
    void Move(int from, int to);
    int Count() const { return int(m_docs.size()); }
    CSbvDnldDoc* At(int index) const { return m_docs[size_t(index)].get(); }
    // Documents still to fetch: Queued, Reuse or In Progress.
    int CountPending() const;

    // Records the fetched document as a drawing of the project whose remote ID it carries:
    // the record when it was written, else none with the reason in error (empty when the
    // remote project has no local project).
    virtual std::unique_ptr<CSbvDwgTag> RegisterDownload(const CSbvDnldDoc& doc, QString& error);

private:
    std::vector<std::unique_ptr<CSbvDnldDoc>> m_docs;
};
