// Partial-key walks: the records whose first one, two or three key segments match given
// texts (ignoring case), in index order.
#pragma once

#include "platform/wintypes.h"

#include <QString>

#include <memory>

class CRDataSrc;
class CRDataKey;
class CRDataFld;

class CRDataItrPar {
public:
    // The index must exist and have a segment (else std::invalid_argument). With savedKey the
    // walk goes on from the last match even when the loop body moved the table elsewhere.
    CRDataItrPar(CRDataSrc& table, int index, bool savedKey);
    virtual ~CRDataItrPar();
    CRDataItrPar(const CRDataItrPar&) = delete;
    CRDataItrPar& operator=(const CRDataItrPar&) = delete;

    // 1 when a matching record is current, else 0 (releasing the locks when locking). A
    // second or third value needs that many segments (else std::invalid_argument).
    int First(const QString& first, BOOL lock, const QString* second = nullptr, const QString* third = nullptr);
    int Next(BOOL lock);

protected:
    virtual bool Matches();
    // Characters of value i that must match; -1 for the whole value.
    virtual int MatchLength(int i);
    // Compares the current record's value of a segment field with a text.
    bool FieldMatches(const CRDataFld& field, const QString& value, int length);
    int Found(int result, BOOL lock);

    CRDataSrc& m_table;
    int m_index;
    std::unique_ptr<CRDataKey> m_search;
    std::unique_ptr<CRDataKey> m_saved;
    int m_valueCount = 0;
    QString m_values[3];
    const CRDataFld* m_fields[3] = {nullptr, nullptr, nullptr};
};

// The last value given is matched as a prefix, over its own length unless set otherwise.
class CRDataItrParLen : public CRDataItrPar {
public:
    using CRDataItrPar::CRDataItrPar;

    void SetMatchLength(int length) { m_matchLength = length; }

protected:
    int MatchLength(int i) override;

private:
    int m_matchLength = -1;
};
