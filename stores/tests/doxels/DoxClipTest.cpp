// What doxels put on the clipboard: the description or the quantity as text, the doxel's ID
// and grab point, and a stored measurement's quantity record.
#include "model/doxels/DoxClip.h"
#include "model/doxels/SbvDoxAno.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/SbvMPTko.h"
#include "stores/tests/doxels/DoxDbEnv.h"

#include "foundation/ClipText.h"
#include "model/projects/SbvProj.h"
#include "model/qty/VrnoClipQty.h"
#include "model/qty/VrnoQty.h"

#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// Reads one of the doxels' own clipboard formats back as text. QMimeData::text() covers the plain
// text format alone.
QString Format(const QMimeData& data, const QString& format) { return GlobalToString(data.data(format)); }

}  // namespace

TEST(DoxClip, AnnotationsCarryTheirDescriptionAndOnceStoredTheirIdAndGrabPoint)
{
    CSbvDoxAnoRect rect;
    rect.SetDesc(QStringLiteral("Opening"));
    QMimeData loose;
    const POINT grab{12, -34};
    // A grab point is passed although the doxel has no ID yet, so what is missing from the
    // clipboard is due to the missing ID.
    rect.CopyToClip(loose, &grab);
    EXPECT_EQ(loose.text(), QLatin1String("Opening"));
    EXPECT_FALSE(loose.hasFormat(GetDoxelIDClipFmt()));
    rect.SetID(QStringLiteral("5.20"));
    QMimeData stored;
    rect.CopyToClip(stored, &grab);
    // The format name is spelled out here rather than taken from GetDoxelIDClipFmt, so a change to
    // the name that readers of the clipboard look for makes the test fail.
    EXPECT_EQ(Format(stored, QStringLiteral("SorbelDoxelID")), QLatin1String("5.20"));
    EXPECT_EQ(Format(stored, QStringLiteral("SorbelDoxelPoint")), QLatin1String("12;-34"));
    // A fresh object for this copy: in the one used before, the point's format would still be
    // present.
    QMimeData noPoint;
    rect.CopyToClip(noPoint, nullptr);
    EXPECT_FALSE(noPoint.hasFormat(GetDoxelPointClipFmt()));
}

TEST_P(DoxDbTest, AStoredMeasurementCarriesItsQuantityRecord)
{
    CSbvDoxTko tko;
    CRTrace trace = MakeTrace(CRTrace::Area, true);
    trace.Desc = QStringLiteral("Slab");
    trace.BidCode = QStringLiteral("03-300");
    tko.SetTrace(trace, nullptr);
    tko.SetDwgID(QStringLiteral("5.1"));
    // A rectangle of 20 by 10, which gives the text "200.00" expected below.
    for (const POINT& p : {POINT{0, 0}, POINT{20, 0}, POINT{20, 10}, POINT{0, 10}})
        tko.AddPt(p.x, p.y, false);
    tko.SetCreatedBy(QStringLiteral("estimator"));
    // Without an ID only the quantity text is placed.
    QMimeData loose;
    tko.CopyToClip(loose, nullptr);
    EXPECT_EQ(loose.text(), QLatin1String("200.00"));
    EXPECT_FALSE(loose.hasFormat(GetVrnoClipQtyFormat()));
    EXPECT_FALSE(loose.hasFormat(GetDoxelIDClipFmt()));
    // The ID is made from the drawing's project, so SetDwgID has to come first; the row is then
    // stored under that ID.
    ASSERT_EQ(m_mgr->NewDoxId(tko), 1);
    QString error;
    ASSERT_EQ(m_mgr->AddDox(tko, error), 1);
    CVrnoClipQty clipQty(m_mgr);
    // Installs the record writer that CopyToClip uses for measurements. It points to a local
    // object, so it is taken back at the end of the test.
    SetTkoClipQty(&clipQty);
    QMimeData data;
    const POINT grab{5, 6};
    tko.CopyToClip(data, &grab);
    EXPECT_EQ(data.text(), QLatin1String("200.00"));
    EXPECT_EQ(Format(data, QStringLiteral("SorbelDoxelID")), tko.GetOwnID());
    EXPECT_EQ(Format(data, QStringLiteral("SorbelDoxelPoint")), QLatin1String("5;6"));
    const QString record = Format(data, QStringLiteral("VeltranoClipQty"));
    // The length is that of the open path, 20 + 10 + 20 = 50, and the perimeter adds the closing
    // side of 10 to make 60. The drawing's description and file come from the row the fixture
    // adds, and the two GUIDs are filled in below because they differ from run to run.
    const QString expected =
        QStringLiteral("VrnoQty{ Dim(4) UoM(1) Pts(4) All(1) Area(200.000000) Ext(0.000000) Item(0.000000) "
                       "Len(50.000000) Per(60.000000) Desc(\"Slab\") DDesc(\"Ground floor\") DFile(\"/plans/ground.pdf\") "
                       "ENoun(\"\") PDesc(\"Project 5\") PGuid(\"%1\") QGuid(\"%2\") UName(\"Ft\") BdCd(\"03-300\") "
                       "Trace(\"Slab\") IsValid(1) CrBy(\"estimator\") } ");
    CSbvProj proj;
    ASSERT_EQ(m_mgr->GetProj(QStringLiteral("5"), proj), 1);
    EXPECT_EQ(record, expected.arg(proj.Guid, tko.GetVals().Guid));
    // A member of a multi-page group is known by its group's root.
    CSbvDoxTko member;
    member.SetID(QStringLiteral("5.301"));
    CSbvDoxTko root;
    root.SetID(QStringLiteral("5.300"));
    // Called for its effect: it gives the root a group, which FindMPTko on the next line can then
    // return.
    root.GetMPTko();
    member.JoinMPTko(*root.FindMPTko());
    QMimeData group;
    member.CopyToClip(group, nullptr);
    EXPECT_EQ(Format(group, QStringLiteral("SorbelDoxelID")), QLatin1String("5.300"));
    // Clears the pointer to clipQty, which is destroyed when the test returns.
    SetTkoClipQty(nullptr);
}
