// Stored bodies read on workers give the measurements a read on one thread gives, in order,
// whatever the kinds and bodies in between.
#include "model/doxels/DoxBodyReaders.h"

#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/tests/DoxKinds.h"
#include "model/doxels/tests/DoxTestUtil.h"

#include "foundation/StrmTxt.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct RStored {
    QString type;
    QByteArray body;
};

QByteArray Body(const CSbvDox& dox)
{
    CRStrmStrOut out;
    dox.WriteBody(out, nullptr);
    return out.GetBuffer();
}

// Takeoff rings of five traces, a not-to-scale group (an object in the body) every 7th, every
// other kind every 11th, and an empty body every 13th.
std::vector<RStored> StoredRows(int count)
{
    const std::vector<std::unique_ptr<CSbvDox>> kinds = OneOfEveryKind();
    std::vector<RStored> rows;
    for (int i = 0; i < count; ++i) {
        if (i % 11 == 5) {
            const CSbvDox& other = *kinds[size_t(i / 11) % kinds.size()];
            rows.push_back({other.GetTypeName(), Body(other)});
            continue;
        }
        CSbvDoxTko tko;
        CRTrace trace = MakeTrace(i % 5, i % 2 == 0);
        trace.Desc = QStringLiteral("Trace %1").arg(i % 5);
        tko.SetTrace(trace, nullptr);
        for (int k = 0; k < 3 + i % 9; ++k)
            tko.AddPt(i * 7 + k * 13, i * 3 + (k * k) % 17, k == 1);
        if (i % 7 == 3) {
            CRTkoItem first = tko.DetachItem(0);
            first.NtsText = QStringLiteral("10'6");
            tko.InsertItem(0, first);
        }
        rows.push_back({tko.GetTypeName(), i % 13 == 4 ? QByteArray() : Body(tko)});
    }
    return rows;
}

}  // namespace

TEST(DoxBodyReaders, WorkersReadWhatOneThreadReads)
{
    // Fewer rows than a batch start no worker; many batches and a last part batch do.
    for (const int count : {10, int(CRDoxBodyReaders::kBatch) * 9 + 37}) {
        SCOPED_TRACE(count);
        const std::vector<RStored> rows = StoredRows(count);
        std::vector<std::unique_ptr<CSbvDox>> one, many;
        CRStrmStrIn in;
        CRDoxBodyReaders readers;
        for (const RStored& row : rows) {
            one.push_back(CreateDoxel(row.type, nullptr));
            ReadDoxBody(*one.back(), row.body, 1, in);
            many.push_back(CreateDoxel(row.type, nullptr));
            readers.Read(*many.back(), row.body, 1);
        }
        readers.Finish();
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(SameDox(*one[i], *many[i]));
            EXPECT_EQ(Body(*many[i]), Body(*one[i]));
            EXPECT_EQ(many[i]->GetBoundRect(nullptr, 0), one[i]->GetBoundRect(nullptr, 0));
            if (const auto* tko = dynamic_cast<const CSbvDoxTko*>(many[i].get())) {
                const auto& serial = static_cast<const CSbvDoxTko&>(*one[i]);
                EXPECT_EQ(tko->GetArea(), serial.GetArea());
                EXPECT_EQ(tko->GetLength(), serial.GetLength());
                EXPECT_EQ(tko->GetTrace()->Desc, serial.GetTrace()->Desc);
            }
        }
    }
}

TEST(DoxBodyReaders, FinishingTwiceOrWithNothingGivenIsHarmless)
{
    CRDoxBodyReaders readers;
    readers.Finish();
    const std::vector<RStored> rows = StoredRows(int(CRDoxBodyReaders::kBatch) + 1);
    std::vector<std::unique_ptr<CSbvDox>> doxs;
    for (const RStored& row : rows) {
        doxs.push_back(CreateDoxel(row.type, nullptr));
        readers.Read(*doxs.back(), row.body, 0);
    }
    readers.Finish();
    readers.Finish();
    // The reader serves another walk after it finished one.
    auto again = std::make_unique<CSbvDoxTko>();
    readers.Read(*again, rows[0].body, 0);
    readers.Finish();
    EXPECT_EQ(Body(*again), Body(*doxs[0]));
    EXPECT_GT(static_cast<const CSbvDoxTko&>(*doxs.back()).GetPtCount(), 0);
}
