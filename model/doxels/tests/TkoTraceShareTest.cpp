// The trace record that measurements of one trace share: read from the same text or copied, they
// hold one record, and a change of one measurement's trace leaves every other one as it was.
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/tests/DoxTestUtil.h"

#include "foundation/StrmTxt.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QString TraceText(const CRTrace& trace)
{
    QString text;
    trace.ToStr(text);
    return text;
}

std::unique_ptr<CSbvDoxTko> Ring(const CRTrace& trace, int at)
{
    auto tko = std::make_unique<CSbvDoxTko>();
    tko->SetTrace(trace, nullptr);
    tko->AddPt(at, at, false);
    tko->AddPt(at + 10, at, false);
    tko->AddPt(at + 10, at + 10, false);
    return tko;
}

// The body as a store keeps it, read into a new measurement as a store reads it.
std::unique_ptr<CSbvDoxTko> ReadBack(const CSbvDoxTko& tko)
{
    CRStrmStrOut out;
    tko.WriteBody(out, nullptr);
    auto read = std::make_unique<CSbvDoxTko>();
    CRStrmStrIn in(out.GetBuffer());
    read->ReadProps(in, nullptr);
    return read;
}

CRTrace AreaTrace(const QString& desc)
{
    CRTrace trace = MakeTrace(CRTrace::Area, true);
    trace.Desc = desc;
    trace.FillColor = 0x80C0FF;
    return trace;
}

}  // namespace

TEST(TkoTraceShare, MeasurementsReadWithOneTraceHoldOneRecord)
{
    const CRTrace walls = AreaTrace(QStringLiteral("Walls"));
    const CRTrace slabs = AreaTrace(QStringLiteral("Slabs"));
    auto a = ReadBack(*Ring(walls, 0));
    auto b = ReadBack(*Ring(walls, 20));
    auto c = ReadBack(*Ring(slabs, 40));
    auto d = ReadBack(*Ring(walls, 60));
    EXPECT_EQ(a->GetTrace(), b->GetTrace());
    EXPECT_EQ(a->GetTrace(), d->GetTrace());
    EXPECT_NE(a->GetTrace(), c->GetTrace());
    EXPECT_EQ(TraceText(*a->GetTrace()), TraceText(walls));
    EXPECT_EQ(TraceText(*c->GetTrace()), TraceText(slabs));
    EXPECT_EQ(a->GetDataTypeCode(0), CRTrace::Area);
    EXPECT_EQ(d->GetPtCount(), 3);
}

TEST(TkoTraceShare, AChangeOfOneMeasurementsTraceLeavesTheOthersAlone)
{
    const CRTrace walls = AreaTrace(QStringLiteral("Walls"));
    const CRTrace slabs = AreaTrace(QStringLiteral("Slabs"));
    const QString wallsText = TraceText(walls);
    struct RCase {
        const char* name;
        std::function<void(CSbvDoxTko&)> change;
        std::function<bool(const CRTrace&)> changed;
    };
    const RCase cases[] = {
        {"edited in place", [](CSbvDoxTko& t) { t.EditTrace()->LineWidth = 7; },
         [](const CRTrace& t) { return t.LineWidth == 7; }},
        {"another trace set", [&](CSbvDoxTko& t) { t.SetTrace(slabs, nullptr); },
         [](const CRTrace& t) { return t.Desc == QLatin1String("Slabs"); }},
        {"text colour", [](CSbvDoxTko& t) { t.SetTextColor(0x00FF00); },
         [](const CRTrace& t) { return t.TextColor == 0x00FF00; }},
        {"layer", [](CSbvDoxTko& t) { t.SetLayerID(QStringLiteral("L9")); },
         [](const CRTrace& t) { return t.LayerID == QLatin1String("L9"); }},
        {"another body read", [&](CSbvDoxTko& t) {
             CRStrmStrOut out;
             Ring(slabs, 80)->WriteBody(out, nullptr);
             CRStrmStrIn in(out.GetBuffer());
             t.ReadProps(in, nullptr);
         },
         [](const CRTrace& t) { return t.Desc == QLatin1String("Slabs"); }},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto changed = ReadBack(*Ring(walls, 0));
        auto other = ReadBack(*Ring(walls, 20));
        CSbvDoxTko copy;
        copy.CopyFrom(*other);
        const CRTrace* shared = other->GetTrace();
        ASSERT_EQ(changed->GetTrace(), shared);
        ASSERT_EQ(copy.GetTrace(), shared);

        c.change(*changed);
        EXPECT_TRUE(c.changed(*changed->GetTrace()));
        EXPECT_NE(changed->GetTrace(), shared);
        const CSbvDoxTko* const keeping[] = {other.get(), &copy};
        for (const CSbvDoxTko* kept : keeping) {
            EXPECT_EQ(kept->GetTrace(), shared);
            EXPECT_EQ(TraceText(*kept->GetTrace()), wallsText);
        }
        // A measurement read later with the same trace still reads it as stored.
        EXPECT_EQ(TraceText(*ReadBack(*Ring(walls, 40))->GetTrace()), wallsText);

        // The copy's own change leaves the one it was copied from alone.
        c.change(copy);
        EXPECT_TRUE(c.changed(*copy.GetTrace()));
        EXPECT_EQ(TraceText(*other->GetTrace()), wallsText);
    }
}

TEST(TkoTraceShare, NewMeasurementsStartFromTheDefaultsAndChangeApart)
{
    CSbvDoxTko first;
    CSbvDoxTko second;
    CRTrace defaults;
    defaults.SetDefaults();
    EXPECT_EQ(TraceText(*first.GetTrace()), TraceText(defaults));
    first.EditTrace()->Desc = QStringLiteral("Mine");
    EXPECT_EQ(first.GetTrace()->Desc, QLatin1String("Mine"));
    EXPECT_EQ(TraceText(*second.GetTrace()), TraceText(defaults));
    EXPECT_EQ(TraceText(*CSbvDoxTko().GetTrace()), TraceText(defaults));
    // A trace the measurement holds alone changes in place: the pointer handed out stays valid.
    CRTrace* own = first.EditTrace();
    EXPECT_EQ(first.EditTrace(), own);
    EXPECT_EQ(first.GetTrace(), own);
}
