// Detail scales of drawing pages: adding, rewriting and deleting them with their messages, the
// page scale among a page's rows, and the lists of a drawing, a page and a project.
#include "stores/tests/cases/ProjDbEnv.h"

#include "foundation/Scale.h"

namespace {

// Builds a complete scale of a quarter inch to the foot, so that a test names only what it varies:
// drawing, scale ID, description, page and rectangle. An empty ID or description is meaningful to
// the tests below: a row without a description is read as the page's own scale, one with a
// description as a detail.
CRScaleDet MakeDet(const QString& docId, const QString& id, const QString& desc, int page, RECT rect = {10, 20, 300, 400})
{
    CRScaleDet det;
    det.SetDwgID(docId);
    det.ID = id;
    det.Desc = desc;
    det.Page = page;
    det.Rect = rect;
    det.Scale.Unset = 0;
    // DwgDist and DwgFrac give the same length as a number and as text, 0.25 and "1/4"; a change
    // to one needs the other and Desc changed with it.
    det.Scale.DwgDist = 0.25;
    det.Scale.DwgFrac = QStringLiteral("1/4");
    det.Scale.DwgUom = ScaleInch;
    det.Scale.ActDist = 1;
    det.Scale.ActUom = ScaleFoot;
    det.Scale.Desc = QStringLiteral("1/4 Inch = 1 Foot");
    return det;
}

// Writes each scale as drawing ID, slash, scale ID, for example "12.1/12.4". The drawing is
// included because scale IDs may repeat between drawings, and comparing the resulting lists checks
// order as well as content.
QStringList Ids(const CRScaleDetPtrArray& scales)
{
    QStringList ids;
    for (const auto& s : scales)
        ids << s->GetDwgID() + QLatin1Char('/') + s->ID;
    return ids;
}

// A drawing that keeps the scales handed to it.
class CTestDwg : public RScaleDetOwner {
public:
    explicit CTestDwg(const QString& id) : m_id(id) {}
    QString GetScaleDetDwgID() const override { return m_id; }
    // Takes ownership of the scale, so it lives as long as this drawing does.
    void AddScaleDet(std::unique_ptr<CRScaleDet> scale) override { scales.push_back(std::move(scale)); }
    CRScaleDetPtrArray scales;

private:
    QString m_id;
};

}  // namespace

TEST_P(ProjDbTest, DetailScalesAreAddedReadRewrittenAndReported)
{
    AddProject(QStringLiteral("12"));
    // Names the project to the stamp before the first change, so that the GetLastChange check
    // after the add can see that the add was reported.
    m_stamp.SetProject(QStringLiteral("12"));
    CRScaleDet det = MakeDet(QStringLiteral("12.1"), {}, QStringLiteral("North wing"), 2);
    // The scale was made with an empty ID. SetNewScaleId fills it in from the drawing's project,
    // so for drawing "12.1" the new ID begins with "12.". This has to happen before the add, as
    // later seeks use the ID.
    ASSERT_EQ(m_mgr->SetNewScaleId(det.GetDwgID(), det), 1);
    EXPECT_TRUE(det.ID.startsWith(QLatin1String("12."))) << qPrintable(det.ID);
    QString error;
    ASSERT_EQ(m_mgr->AddDetailScale(det, error), 1) << qPrintable(error);
    EXPECT_NE(m_stamp.GetLastChange(), 0);

    CRScaleDet read;
    ASSERT_EQ(m_mgr->SeekDetailScale(QStringLiteral("12.1"), det.ID, 0, &read), 1);
    EXPECT_TRUE(read.Equals(det));
    EXPECT_EQ(read.GetDwgID(), QLatin1String("12.1"));
    EXPECT_EQ(read.Scale.DwgFrac, QLatin1String("1/4"));
    EXPECT_EQ(read.Scale.ActUom, ScaleFoot);
    // No scale 12.99 was stored. The output argument is left off, so the seek serves as a plain
    // test for existence.
    EXPECT_EQ(m_mgr->SeekDetailScale(QStringLiteral("12.1"), QStringLiteral("12.99"), 0), 0);

    // The same drawing and ID again.
    EXPECT_EQ(m_mgr->AddDetailScale(det, error), 0);
    // The refusal is caused by the drawing and scale ID, but the message names the scale by its
    // description.
    EXPECT_EQ(error, QLatin1String("Detail scale \"North wing\" already exists"));

    det.Desc = QStringLiteral("North wing, level 2");
    det.Rect = {5, 6, 70, 80};
    det.Scale.SetNotToScale(1);
    ASSERT_EQ(m_mgr->UpdateDetailScale(det, error), 1) << qPrintable(error);
    // Reads into the object that still holds the first version, so the checks below pass only if
    // the seek overwrites the description, the rectangle and the scale.
    ASSERT_EQ(m_mgr->SeekDetailScale(QStringLiteral("12.1"), det.ID, 0, &read), 1);
    EXPECT_EQ(read.Desc, det.Desc);
    EXPECT_EQ(read.Rect.right, 70);
    EXPECT_EQ(read.Scale.NotToScale, 1) << "both lengths stored as 0 read back as not to scale";
}

TEST_P(ProjDbTest, DetailScalesGoneMeanwhileGiveTheirMessages)
{
    CRScaleDet det = MakeDet(QStringLiteral("12.1"), QStringLiteral("12.7"), QStringLiteral("Stair"), 0);
    QString error;
    ASSERT_EQ(m_mgr->AddDetailScale(det, error), 1) << qPrintable(error);
    // Another user deletes it; this user's copy still names it.
    const CRScaleDet other = det;
    ASSERT_EQ(m_mgr->DeleteDetailScale(other, error), 1) << qPrintable(error);
    // Update and delete both return 0 for a row that is gone, but with different texts: the update
    // says another user deleted it, the delete names the scale and says it is already deleted.
    EXPECT_EQ(m_mgr->UpdateDetailScale(det, error), 0);
    EXPECT_EQ(error, QLatin1String("Detail scale has been deleted by another user"));
    EXPECT_EQ(m_mgr->DeleteDetailScale(det, error), 0);
    EXPECT_EQ(error, QLatin1String("Detail scale \"Stair\" already deleted"));
}

TEST_P(ProjDbTest, DetailScaleThatCannotBeDeletedKeepsAPercentInItsMessage)
{
    // The description holds "% " and "%s" on purpose. If the finished message were used as a
    // format string again, these would be taken for placeholders and the text would come out
    // changed.
    CRScaleDet det = MakeDet(QStringLiteral("12.1"), QStringLiteral("12.7"), QStringLiteral("50% %s area"), 0);
    QString error;
    ASSERT_EQ(m_mgr->AddDetailScale(det, error), 1) << qPrintable(error);
    RefuseDeletes("DocScales");
    EXPECT_EQ(m_mgr->DeleteDetailScale(det, error), 0);
    // The part in parentheses is the reason for the refusal and depends on the database engine, so
    // the test fixes the text before it and the closing parenthesis but not the reason itself.
    EXPECT_TRUE(error.startsWith(QLatin1String("Unable to delete detail scale \"50% %s area\" ("))) << qPrintable(error);
    EXPECT_TRUE(error.endsWith(QLatin1Char(')'))) << qPrintable(error);
    EXPECT_EQ(m_mgr->SeekDetailScale(QStringLiteral("12.1"), QStringLiteral("12.7"), 0), 1);
    // Nothing stays locked: the row can still be rewritten.
    det.Desc = QStringLiteral("kept");
    EXPECT_EQ(m_mgr->UpdateDetailScale(det, error), 1) << qPrintable(error);
}

TEST_P(ProjDbTest, PageScalesAndDetailsAreListedByPage)
{
    QString error;
    const QString dwg = QStringLiteral("12.1");
    // Drawing 12.1 gets two page scale rows on page 0, one without an ID and one with 12.3, then
    // two details on page 0 and one on page 1. Drawing 12.2 has a single row without an ID, which
    // must stay out of the lists of 12.1.
    for (const CRScaleDet& det : {MakeDet(dwg, {}, {}, 0), MakeDet(dwg, QStringLiteral("12.3"), {}, 0),
                                  MakeDet(dwg, QStringLiteral("12.4"), QStringLiteral("Detail A"), 0),
                                  MakeDet(dwg, QStringLiteral("12.5"), QStringLiteral("Detail B"), 0),
                                  MakeDet(dwg, QStringLiteral("12.6"), QStringLiteral("Detail C"), 1),
                                  MakeDet(QStringLiteral("12.2"), {}, {}, 0)})
        ASSERT_EQ(m_mgr->AddDetailScale(det, error), 1) << qPrintable(error);

    CRScaleDetPtrArray details;
    std::unique_ptr<CRScaleDet> page;
    m_mgr->ListPageScales(dwg, 0, details, &page);
    EXPECT_EQ(Ids(details), (QStringList{QStringLiteral("12.1/12.4"), QStringLiteral("12.1/12.5")}));
    // The row with a scale ID wins over the one without.
    ASSERT_TRUE(page);
    EXPECT_EQ(page->ID, QLatin1String("12.3"));

    details.clear();
    // The pointer still holds scale 12.3 from the call before. Page 1 has a detail but no page
    // scale, so finding the pointer empty afterwards shows that the call resets it instead of
    // leaving the old result.
    m_mgr->ListPageScales(dwg, 1, details, &page);
    EXPECT_EQ(Ids(details), QStringList{QStringLiteral("12.1/12.6")});
    EXPECT_FALSE(page);
    // A drawing whose only row has no scale ID: that row is its page scale.
    details.clear();
    m_mgr->ListPageScales(QStringLiteral("12.2"), 0, details, &page);
    EXPECT_TRUE(details.empty());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->ID.isEmpty());
    // A null page pointer is allowed when the caller wants the details alone. The list was empty
    // before this call, so the two entries are 12.4 and 12.5.
    m_mgr->ListPageScales(dwg, 0, details, nullptr);
    EXPECT_EQ(details.size(), 2u);

    CRScaleDet found;
    EXPECT_EQ(m_mgr->GetPageScale(dwg, 0, &found), 1);
    EXPECT_TRUE(found.Desc.isEmpty());
    // Page 1 holds nothing but the detail 12.6, and a detail does not stand in for a missing page
    // scale.
    EXPECT_EQ(m_mgr->GetPageScale(dwg, 1, nullptr), 0);

    details.clear();
    m_mgr->ListDetailScales(dwg, details);
    // The four are 12.3, 12.4, 12.5 and 12.6. The page scale 12.3 counts because it has an ID,
    // while the row without an ID is left out, and the page makes no difference.
    EXPECT_EQ(details.size(), 4u) << "every row of the drawing with a scale ID";
}

TEST_P(ProjDbTest, ProjectScalesAreThoseOfItsDrawingsOnly)
{
    QString error;
    // "123.1" starts with the digits 12 and "1.12" ends with them, so a match on "12" without its
    // dot, or anywhere in the ID, would list too much. The scale ID 9.9 is the same for the four
    // drawings, which shows that it need be unique only within a drawing and that the project is
    // taken from the drawing's ID.
    for (const char* dwg : {"12.1", "12.2", "123.1", "1.12"})
        ASSERT_EQ(m_mgr->AddDetailScale(MakeDet(QString::fromLatin1(dwg), QStringLiteral("9.9"), QStringLiteral("D"), 0), error), 1);
    CRScaleDetPtrArray scales;
    m_mgr->ListProjectScales(QStringLiteral("12"), scales);
    EXPECT_EQ(Ids(scales), (QStringList{QStringLiteral("12.1/9.9"), QStringLiteral("12.2/9.9")}));
}

TEST_P(ProjDbTest, ADrawingsScalesAreLoadedIntoItAndDeletedTogether)
{
    m_stamp.SetProject(QStringLiteral("12"));
    QString error;
    for (const char* id : {"12.3", "12.4"})
        ASSERT_EQ(m_mgr->AddDetailScale(MakeDet(QStringLiteral("12.1"), QString::fromLatin1(id), QStringLiteral("D"), 0), error), 1);
    ASSERT_EQ(m_mgr->AddDetailScale(MakeDet(QStringLiteral("12.2"), QStringLiteral("12.5"), QStringLiteral("D"), 0), error), 1);

    CTestDwg dwg(QStringLiteral("12.1"));
    m_mgr->LoadDrawingScales(dwg);
    ASSERT_EQ(dwg.scales.size(), 2u);
    // Loading hands the scales over and also points them back at their owner; both directions must
    // be set.
    for (const auto& s : dwg.scales)
        EXPECT_EQ(s->GetDwg(), &dwg);

    // Setting the project clears the stamp's last change. Without this the nonzero value left by
    // the adds above would satisfy the check after the delete even if the delete reported nothing.
    m_stamp.SetProject(QStringLiteral("12"));
    // The result is the number of rows deleted, here 12.3 and 12.4, so a second call on the same
    // drawing gives 0 and is not an error.
    EXPECT_EQ(m_mgr->DeleteDrawingScales(QStringLiteral("12.1")), 2);
    EXPECT_NE(m_stamp.GetLastChange(), 0);
    m_stamp.SetProject(QStringLiteral("12"));
    EXPECT_EQ(m_mgr->DeleteDrawingScales(QStringLiteral("12.1")), 0);
    EXPECT_EQ(m_stamp.GetLastChange(), 0) << "nothing deleted, nothing reported";
    CRScaleDetPtrArray left;
    m_mgr->ListProjectScales(QStringLiteral("12"), left);
    EXPECT_EQ(Ids(left), QStringList{QStringLiteral("12.2/12.5")});
}
