// Lookup lists: short stored codes (abbreviations) with the descriptions a combo box shows.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class CRBitmap;
class CRStrmIn;

class CRLkupItem {
public:
    QString abbrv;
    QString desc;  // the abbreviation when none was given
    const CRBitmap* picture = nullptr;  // not owned
};

class CRLkupLst {
public:
    CRLkupLst();
    ~CRLkupLst();
    CRLkupLst(const CRLkupLst&) = delete;
    CRLkupLst& operator=(const CRLkupLst&) = delete;

    CRLkupItem& AddItem(const QString& abbrv, const QString* desc = nullptr,
                        const CRBitmap* picture = nullptr);
    // Inserted after the last item whose description sorts at or before it (ignoring case),
    // so entries whose descriptions begin with a blank stay in front.
    CRLkupItem& InsertItem(const QString& abbrv, const QString& desc, const CRBitmap* picture = nullptr);
    // Exact abbreviation (case matters); null with *index -1 when missing.
    CRLkupItem* FindItem(const QString& abbrv, int* index = nullptr) const;
    void Clear();
    // Reads a "List" object's properties; 0 (with the error in the stream) when an item has
    // no abbreviation.
    int ReadStream(CRStrmIn& in);

    int GetCount() const { return int(m_items.size()); }
    CRLkupItem* GetItem(int i) const;

    QString abbrv;
    QString name;

private:
    std::vector<std::unique_ptr<CRLkupItem>> m_items;
};
