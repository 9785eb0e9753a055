// Counters kept as number text in a record, raised by the store in one step: the texts a
// counter may hold, waiting for another user's lock on its record, and several sessions taking
// numbers at once beside one that reads and rewrites the text under the record's lock.
#include "data/tests/engine/EngineEnv.h"
#include "data/tests/engine/PartsRows.h"

#include "foundation/ErrorSet.h"
#include "foundation/Var.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace {

const char* const kCounterSchema = R"(Version("0001")
SrcCtr {
 Name("Counters")
 Fld { Name("Key") Type("S") Len(4) }
 Fld { Name("Last") Type("S") Len(9) }
 Fld { Name("Short") Type("S") Len(2) }
 Fld { Name("Note") Type("S") Len(20) }
 Index { FldAscend("Key") }
}
)";

QByteArray CounterSchema() { return QByteArray(kCounterSchema); }

int AddCounter(CRDataSrc& t, const QString& key, const char* field, const QString& text)
{
    return AddTextRecord(t, {{"Key", key}, {field, text}, {"Note", QStringLiteral("kept")}});
}

int Take(CRDataSrc& t, const QString& key, const char* field, std::int64_t* number, int count = 1)
{
    return static_cast<CRDSrcCtr&>(t).TakeNumber(0, key, *t.FindField(QString::fromLatin1(field)), count, number);
}

// A number the way a client without the store's step takes it: the record read locked, the
// text raised by one and written back.
int TakeByRewrite(CRDataSrc& t, const QString& key, std::int64_t* number)
{
    int r = t.FindByKeyText(0, key, 1);
    if (r != DataOk) {
        t.Unlock();
        return r;
    }
    std::unique_ptr<CRDataRec> rec = t.GetCurRec();
    const std::int64_t next = Text(t, "Last").toLongLong() + 1;
    CRVar v;
    v.SetStr(QString::number(next));
    CRErrorSet errors;
    rec->SetFieldValue(*t.FindField(QStringLiteral("Last")), v, errors);
    r = t.Update(*rec, nullptr);
    t.Unlock();
    if (r == DataOk)
        *number = next;
    return r;
}

// The counters' database under a fresh path; null when it could not be made.
std::unique_ptr<CRDBaseCtr> MakeCounters(RTestEngine engine, std::shared_ptr<CRDbSession> session, QString* path)
{
    *path = TestDbPath(engine, QStringLiteral("Counters.ctr"));
    std::unique_ptr<CRDBaseCtr> db = TestDatabase(std::move(session), CounterSchema());
    QString error;
    if (db->Open(*path, 1, &error) != 1) {
        ADD_FAILURE() << qPrintable(error);
        return nullptr;
    }
    return db;
}

}  // namespace

TEST_P(EngineTest, TakingANumberRaisesPlainDigitsAndLeavesAnyOtherTextAlone)
{
    m_db = MakeCounters(Engine(), m_session, &m_path);
    ASSERT_TRUE(m_db);
    CRDataSrc* counters = m_db->GetSource(QStringLiteral("Counters"));
    const int noCounter = DataEngineBase + DbNoCounter;
    struct Case {
        const char* field;
        const char* stored;
        int result;
        std::int64_t number;
        const char* after;
        int count = 1;
    };
    const Case cases[] = {
        {"Last", "", DataOk, 1, "1"},
        {"Last", "7", DataOk, 8, "8"},
        {"Last", "0041", DataOk, 42, "42"},
        {"Last", "999999999", DataOk, 1000000000, "1000000000"},
        {"Short", "99", DataOk, 100, "100"},
        // The next number would not fit the field: refused, not cut.
        {"Short", "999", noCounter, 0, "999"},
        {"Last", "12a", noCounter, 0, "12a"},
        {"Last", " 5", noCounter, 0, " 5"},
        {"Last", "-3", noCounter, 0, "-3"},
        // A block of numbers: the counter at the last of them.
        {"Last", "7", DataOk, 39, "39", 32},
        {"Short", "", DataOk, 32, "32", 32},
        {"Short", "968", DataOk, 999, "999", 31},
        {"Short", "969", noCounter, 0, "969", 31},
        {"Last", "7", DataEngineBase + DbBadDefinition, 0, "7", 0},
        // A field of the key would move its record.
        {"Key", "", DataEngineBase + DbBadDefinition, 0, nullptr},
        {"Note", "", DataEngineBase + DbBadDefinition, 0, nullptr},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << c.field << " \"" << c.stored << "\" by " << c.count);
        const QString key = QString::asprintf("C%zu", i);
        if (QLatin1String(c.field) != QLatin1String("Key") && QLatin1String(c.field) != QLatin1String("Note"))
            ASSERT_EQ(AddCounter(*counters, key, c.field, QString::fromLatin1(c.stored)), DataOk);
        else
            ASSERT_EQ(AddCounter(*counters, key, "Last", QString()), DataOk);
        std::int64_t number = 0;
        EXPECT_EQ(Take(*counters, key, c.field, &number, c.count), c.result);
        if (c.result == DataOk)
            EXPECT_EQ(number, c.number);
        // What any reader of the record finds, the rest of it as it was.
        ASSERT_EQ(counters->FindByKeyText(0, key, 0), DataOk);
        if (c.after)
            EXPECT_EQ(Text(*counters, c.field), QLatin1String(c.after));
        EXPECT_EQ(Text(*counters, "Note"), QLatin1String("kept"));
    }
    std::int64_t number = 0;
    EXPECT_EQ(Take(*counters, QStringLiteral("none"), "Last", &number), DataNotFound);
    // Taken again, in a unit thrown away: the number is not stored.
    m_db->BeginWork();
    ASSERT_EQ(Take(*counters, QStringLiteral("C1"), "Last", &number), DataOk);
    EXPECT_EQ(number, 9);
    EXPECT_EQ(m_db->EndWork(false), DataOk);
    ASSERT_EQ(Take(*counters, QStringLiteral("C1"), "Last", &number), DataOk);
    EXPECT_EQ(number, 9);
}

TEST_P(EngineTest, TakingANumberWaitsForTheOtherUsersLockAndRaisesWhatTheyWrote)
{
    m_db = MakeCounters(Engine(), m_session, &m_path);
    ASSERT_TRUE(m_db);
    CRDataSrc* counters = m_db->GetSource(QStringLiteral("Counters"));
    ASSERT_EQ(AddCounter(*counters, QStringLiteral("C"), "Last", QStringLiteral("5")), DataOk);
    std::int64_t number = 0;
    ASSERT_EQ(Take(*counters, QStringLiteral("C"), "Last", &number), DataOk);
    CRTestPeer peer(Engine(), m_path, CounterSchema());
    // The other user holds the record while it writes 50 there, as a client that rewrites
    // the text itself does.
    ASSERT_TRUE(peer.StartHold({QStringLiteral("hold"), QStringLiteral("Counters"), QStringLiteral("C"),
                                QStringLiteral("Last"), QStringLiteral("50"), QStringLiteral("500")}));
    ASSERT_EQ(Take(*counters, QStringLiteral("C"), "Last", &number), DataOk);
    EXPECT_EQ(number, 51);
    EXPECT_EQ(peer.FinishHold(), DataOk);
    // A record moved to another key, and a new one under the old key.
    ASSERT_EQ(peer.Run({QStringLiteral("change"), QStringLiteral("Counters"), QStringLiteral("C"),
                        QStringLiteral("Key"), QStringLiteral("D")}),
              DataOk);
    ASSERT_EQ(peer.Run({QStringLiteral("add"), QStringLiteral("Counters"), QStringLiteral("C"),
                        QStringLiteral("Last"), QStringLiteral("700")}),
              DataOk);
    ASSERT_EQ(Take(*counters, QStringLiteral("C"), "Last", &number), DataOk);
    EXPECT_EQ(number, 701);
    ASSERT_EQ(Take(*counters, QStringLiteral("D"), "Last", &number), DataOk);
    EXPECT_EQ(number, 52);
}

TEST_P(EngineTest, SessionsTakingAtOnceGetEveryNumberOnce)
{
    m_db = MakeCounters(Engine(), m_session, &m_path);
    ASSERT_TRUE(m_db);
    CRDataSrc* counters = m_db->GetSource(QStringLiteral("Counters"));
    ASSERT_EQ(AddCounter(*counters, QStringLiteral("C"), "Last", QString()), DataOk);
    constexpr int kTakers = 4;
    constexpr int kEach = 60;
    // Each taker has a session and a database object of its own; two take blocks of numbers,
    // and the last one reads and rewrites the text under the record's lock instead.
    std::vector<std::unique_ptr<CRDBaseCtr>> dbs;
    for (int i = 0; i < kTakers + 1; ++i) {
        dbs.push_back(TestDatabase(TestSession(Engine()), CounterSchema()));
        QString error;
        ASSERT_EQ(dbs.back()->Open(m_path, 0, &error), 1) << qPrintable(error);
    }
    std::vector<std::vector<std::int64_t>> taken(kTakers + 1);
    std::vector<int> failures(kTakers + 1, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kTakers + 1; ++i) {
        threads.emplace_back([&, i] {
            CRDataSrc* t = dbs[size_t(i)]->GetSource(QStringLiteral("Counters"));
            const int count = i == 1 ? 7 : i == 2 ? 3 : 1;
            for (int n = 0; n < kEach; ++n) {
                std::int64_t number = 0;
                const int r = i == kTakers ? TakeByRewrite(*t, QStringLiteral("C"), &number)
                                           : Take(*t, QStringLiteral("C"), "Last", &number, count);
                for (int k = count - 1; r == DataOk && k >= 0; --k)
                    taken[size_t(i)].push_back(number - k);
                if (r != DataOk)
                    ++failures[size_t(i)];
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    std::vector<std::int64_t> all;
    for (int i = 0; i < kTakers + 1; ++i) {
        EXPECT_EQ(failures[size_t(i)], 0) << "taker " << i;
        all.insert(all.end(), taken[size_t(i)].begin(), taken[size_t(i)].end());
    }
    std::sort(all.begin(), all.end());
    std::vector<std::int64_t> expected(all.size());
    for (size_t n = 0; n < expected.size(); ++n)
        expected[n] = std::int64_t(n) + 1;
    EXPECT_EQ(all, expected);
    ASSERT_EQ(counters->FindByKeyText(0, QStringLiteral("C"), 0), DataOk);
    EXPECT_EQ(Text(*counters, "Last"), QString::number(all.size()));
}
