// The part of a member that both SQL stores share: a table of rows {id, record bytes, one
// unique key column per index}, the current record, and cached counts and positions.
#pragma once

#include "platform/db/DbEngine.h"

#include <cstdint>
#include <vector>

enum class RDbSelect { Equal, GreaterEq, Greater, Less, First, Last, AtOffset };

// Statement texts, the same for both stores: parameters are $1, $2, ... in order of first use.
namespace DbSql {
QString QuoteIdent(const QString& name);
QString KeyColumn(int index);
QString Select(const QString& table, RDbSelect how, int index);
QString Insert(const QString& table, int indexCount);
QString Update(const QString& table, int indexCount);
QString Delete(const QString& table);
QString CountAll(const QString& table);
QString CountBetween(const QString& table, int index);
// Column list of a member table after the id column, with the store's type for bytes.
QString MemberColumns(int indexCount, const QString& bytesType);
// The member definition as stored beside the table, to refuse a file of another layout.
QByteArray EncodeDefinition(const RDbMemberDef& def);
}  // namespace DbSql

class CRDbSqlMember : public CRDbMember {
public:
    explicit CRDbSqlMember(const RDbMemberDef& def);
    ~CRDbSqlMember() override;

    int Read(RDbRead op, int index, const QByteArray& key, int limit, QByteArray* record,
             int* length) override;
    int CurrentLength() override;
    int ReReadCurrent(QByteArray* record) override;
    int Add(const QByteArray& record) override;
    int RewriteCurrent(const QByteArray& record) override;
    int DeleteCurrent() override;
    std::int64_t RecordCount() override;
    std::int64_t IndexEntries(int index) override;
    std::int64_t EstimateKeysBetween(int index, const QByteArray& low,
                                     const QByteArray& high) override;
    int KeyAtPercent(int index, int percent, QByteArray* key) override;
    int ReadAtIndexPosition(int index, QByteArray* record) override;

protected:
    struct Row {
        std::int64_t id = 0;
        QByteArray record;
    };

    // One row in index order. Locks it as the session's lock mode says, except AtOffset,
    // which never locks. DbKeyNotFound when there is no such row.
    virtual int SelectRow(RDbSelect how, int index, const QByteArray& key, std::int64_t offset,
                          Row* row) = 0;
    virtual int InsertRow(const QByteArray& record, const std::vector<QByteArray>& keys,
                          std::int64_t* id) = 0;
    // DbKeyNotFound when the row is gone.
    virtual int UpdateRow(std::int64_t id, const QByteArray& record,
                          const std::vector<QByteArray>& keys) = 0;
    virtual int DeleteRow(std::int64_t id) = 0;
    // Keys of the index from low to high (both included); all rows when both are null.
    virtual int CountKeys(int index, const QByteArray* low, const QByteArray* high,
                          std::int64_t* count) = 0;
    // Changes whenever others may have changed the table since the last call.
    virtual std::uint64_t ChangeToken() = 0;

private:
    struct Token {
        std::uint64_t external = 0;
        std::uint64_t own = 0;
        bool operator==(const Token&) const = default;
    };
    Token CurrentToken();
    QByteArray Stored(const QByteArray& record) const;
    std::vector<QByteArray> Keys(const QByteArray& record) const;
    void Wrote();

    bool m_hasCurrent = false;
    Row m_current;
    // Position of the current record in the order of one index, while nothing changed.
    int m_ordIndex = -1;
    std::int64_t m_ordinal = 0;
    Token m_ordToken;
    std::int64_t m_count = -1;
    Token m_countToken;
    std::uint64_t m_ownWrites = 0;
    // The row KeyAtPercent found, for ReadAtIndexPosition.
    int m_pctIndex = -1;
    std::int64_t m_pctOffset = 0;
    Row m_pctRow;
};
