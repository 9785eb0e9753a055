// The part of a member that both SQL stores share: a table of rows {id, record bytes, one
// unique key column per index}, the current record, record locks taken around reads and
// writes, pages of rows read ahead for walks, and cached counts and positions.
#pragma once

#include "platform/db/DbEngine.h"

#include <cstdint>
#include <vector>

enum class RDbSelect { Equal, GreaterEq, Greater, Less, First, Last, AtOffset };

// Statement texts, the same for both stores: parameters are $1, $2, ... in order of first use.
namespace DbSql {
QString QuoteIdent(const QString& name);
QString KeyColumn(int index);
// Rows from a key in the index's order (Less and Last descending), at most $2 of them (or
// $1 for First and Last); AtOffset skips $1 rows and gives one.
QString Select(const QString& table, RDbSelect how, int index);
QString SelectById(const QString& table);
QString Insert(const QString& table, int indexCount);
// An insert whose duplicate key is an error, which ends a unit's work.
QString InsertOrFail(const QString& table, int indexCount);
QString Update(const QString& table, int indexCount);
QString Delete(const QString& table);
QString CountAll(const QString& table);
QString CountBetween(const QString& table, int index);
// Column list of a member table after the id column, with the store's type for bytes.
QString MemberColumns(int indexCount, const QString& bytesType);
// The member definition as stored beside the table, to refuse a file of another layout.
QByteArray EncodeDefinition(const RDbMemberDef& def);
// A counter's bytes (digits, the rest NUL) raised by step, -1 when they hold anything else or
// the new number would not fit.
std::int64_t NextCounter(const char* bytes, int length, int step);
// A lock's number for a row of a table, the same in every process.
std::uint64_t LockKey(const QString& table, std::int64_t id);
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
    int AddToUnit(const QByteArray& record) override;
    int RewriteCurrent(const QByteArray& record) override;
    int DeleteCurrent() override;
    int TakeNumber(int index, const QByteArray& key, int offset, int length, int count,
                   std::int64_t* number) override;
    int HoldShared(int index, const QByteArray& key) override;
    int HoldSharedToUnit(int index, const QByteArray& key) override;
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
    // Rows as a store gives them: every record's bytes in one buffer, without an allocation
    // per row.
    class Rows {
    public:
        // Room for rows of about that length, before they are added.
        void Reserve(int rows, int length);
        void Add(std::int64_t id, const char* bytes, int length);
        size_t size() const { return m_ids.size(); }
        qsizetype Bytes() const { return m_bytes.size(); }
        bool empty() const { return m_ids.empty(); }
        std::int64_t Id(size_t i) const { return m_ids[i]; }
        // The bytes of a row, valid as long as these rows are.
        QByteArray View(size_t i) const;
        Row Take(size_t i) const { return Row{m_ids[i], QByteArray(View(i).constData(), m_spans[i].second)}; }
        void Reverse();

    private:
        std::vector<std::int64_t> m_ids;
        std::vector<std::pair<qsizetype, int>> m_spans;
        QByteArray m_bytes;
    };

    virtual RDbLockMode LockMode() const = 0;
    // Rows in the index's order from the key: at most one for Equal, up to limit rows
    // ascending for GreaterEq, Greater and First, descending for Less and Last; AtOffset
    // gives the one row after limit others. None is not an error.
    virtual int SelectRows(RDbSelect how, int index, const QByteArray& key, std::int64_t limit,
                           Rows* rows) = 0;
    // DbKeyNotFound when the row is gone.
    virtual int SelectById(std::int64_t id, Row* row) = 0;
    // Takes the session's lock on a row with the mode's waiting rule; DbOk when the session
    // holds it already, DbLocked when another session holds it.
    virtual int LockRow(std::int64_t id, RDbLockMode mode) = 0;
    // LockRow, then SelectById as the row is once the lock is granted; a store may send the
    // two together.
    virtual int LockAndSelectById(std::int64_t id, RDbLockMode mode, Row* row)
    {
        const int err = LockRow(id, mode);
        return err != DbOk ? err : SelectById(id, row);
    }
    // TakeNumber once its arguments are checked: the counter raised in the row of the key.
    // This form reads the row locked and rewrites it; a store may do it in one statement.
    virtual int RaiseCounter(int index, const QByteArray& key, int offset, int length, int count,
                             std::int64_t* number);
    // HoldShared once its arguments are checked. This form takes the session's own lock, kept
    // to the unit's end.
    virtual int HoldRow(int index, const QByteArray& key);
    // HoldSharedToUnit once its arguments are checked; this form answers at once.
    virtual int HoldRowToUnit(int index, const QByteArray& key) { return HoldRow(index, key); }
    // Gives back one lock that LockRow took just now.
    virtual void UnlockRow(std::int64_t id) = 0;
    virtual bool HoldsRow(std::int64_t id) const = 0;
    // Inside a unit locks are kept to its end.
    virtual bool InUnit() const = 0;
    virtual int InsertRow(const QByteArray& record, const std::vector<QByteArray>& keys,
                          std::int64_t* id) = 0;
    // InsertRow inside a unit; a store may send it without waiting for the answer (see
    // AddToUnit).
    virtual int InsertToUnit(const QByteArray& record, const std::vector<QByteArray>& keys)
    {
        std::int64_t id = 0;
        return InsertRow(record, keys, &id);
    }
    // DbKeyNotFound when the row is gone, DbLocked when another session holds it.
    virtual int UpdateRow(std::int64_t id, const QByteArray& record,
                          const std::vector<QByteArray>& keys) = 0;
    virtual int DeleteRow(std::int64_t id) = 0;
    // Keys of the index from low to high (both included); all rows when both are null.
    virtual int CountKeys(int index, const QByteArray* low, const QByteArray* high,
                          std::int64_t* count) = 0;
    // Changes whenever this session or another may have changed the table since it was
    // last asked; asking costs no round trip to the server.
    virtual std::uint64_t ChangeToken() = 0;
    // The same, certain to have moved with every commit of another session that returned
    // before it was asked; it may cost a round trip.
    virtual std::uint64_t FreshChangeToken() { return ChangeToken(); }
    // The most rows one page read ahead may hold.
    virtual int MaxPageRows() const = 0;

private:
    struct Token {
        std::uint64_t external = 0;
        std::uint64_t own = 0;
        bool operator==(const Token&) const = default;
    };
    // Rows of one index read ahead: every row whose key lies between the bounds is in it,
    // in ascending key order, as they were when the token was taken.
    struct Page {
        int index = -1;
        Token token;
        Rows rows;
        std::vector<QByteArray> keys;  // formed when first asked for
        bool fromStart = false;        // no lower bound
        bool toEnd = false;            // no upper bound
        QByteArray low, high;
        bool lowIncluded = false, highIncluded = false;
    };
    Token CurrentToken();
    // The token once it is certain that what is kept is still so (see FreshChangeToken).
    Token CheckedToken(bool cached);
    QByteArray Stored(const QByteArray& record) const;
    std::vector<QByteArray> Keys(const QByteArray& record) const;
    void Wrote();
    int Hold(int index, const QByteArray& key, bool toUnit);
    // A read that locks with the mode: the row found, locked, and read again under the lock;
    // *took tells whether this read took the lock (else the session held it before).
    int ReadLocked(RDbSelect how, int index, const QByteArray& from, Row* row, RDbLockMode mode,
                   bool* took = nullptr);
    // A read from the page when the page can answer it: 1 found (*pos set), 0 none, -1 unknown.
    int FromPage(RDbSelect how, const QByteArray& from, std::ptrdiff_t* pos);
    int FillPage(RDbSelect how, int index, const QByteArray& from, const Token& token, bool stepped);
    const QByteArray& PageKey(std::ptrdiff_t pos);
    bool Covers(RDbSelect how, const QByteArray& from) const;
    void Serve(const Row& row);
    void ServeFromPage(std::ptrdiff_t pos);
    // Gives the current record bytes of its own before the page it lies in goes.
    void KeepCurrent();

    bool m_hasCurrent = false;
    Row m_current;  // its bytes may be a view into the page
    bool m_currentInPage = false;
    // Where the current record lies in the page, -1 when it did not come from it.
    std::ptrdiff_t m_pagePos = -1;
    Page m_page;
    // Pages read one after the other in one direction grow.
    int m_pageRun = 0;
    // The mean length of the last page's rows.
    int m_rowBytes = 0;
    int m_runIndex = -1;
    QByteArray m_runHigh;  // the last ascending page's upper bound, empty when it had none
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
    // The row the last locked read of a key found: the next locked read of that key tries it
    // first, locked and read at once, and keeps it only when its key still answers.
    int m_lockedIndex = -1;
    QByteArray m_lockedKey;
    std::int64_t m_lockedId = 0;
};
