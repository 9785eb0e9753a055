// The drawing record stream: a stored drawing with a detail scale, a measurement and its
// comparisons written and read into another project under new IDs (the doxels after the
// drawing's row), the properties written or not, a failed read that leaves nothing of the
// drawing behind, and a file found nowhere.
#include "model/drawing/SorbelDwg.h"

#include "data/DataLayer.h"
#include "model/drawing/DwgHooks.h"
#include "platform/testing/TestEnv.h"
#include "foundation/StrmTxt.h"
#include "model/doxels/SbvDoxTko.h"
#include "stores/tests/doxels/DoxDbEnv.h"
#include "model/projects/SbvDwgTag.h"
#include "stores/xfer/SbvStrmMgr.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

// Moves every ID of project 5 into project 6.
class RMoveMgr : public CSbvStrmMgr {
public:
    // The prefix is tested with its dot and mid(2) cuts exactly those two characters, so 5.10
    // becomes 6.10. A bare project ID such as 5, or an ID of another project such as 9.4, goes to
    // the base class.
    QString MapID(int kind, const QString& id) override
    {
        if (id.startsWith(QLatin1String("5.")))
            return QStringLiteral("6.") + id.mid(2);
        return CSbvStrmMgr::MapID(kind, id);
    }
};

// Stores a detail scale 5.10 and a measurement 5.11 on drawing 5.1 and adds project 6 as the
// target. Write turns a drawing into stream text and Read brings that text into project 6, so a
// test is mostly one call of each followed by looks at the rows under their 6. IDs.
class DwgStrmTest : public DoxDbTest {
protected:
    void SetUp() override
    {
        DoxDbTest::SetUp();
        if (HasFatalFailure())
            return;
        AddProject(QStringLiteral("6"));
        CRScaleDet det;
        det.ID = QStringLiteral("5.10");
        det.Desc = QStringLiteral("Detail A");
        det.Rect = {0, 0, 500, 500};
        det.SetDwgID(QStringLiteral("5.1"));
        QString error;
        ASSERT_EQ(m_mgr->AddDetailScale(det, error), 1) << qPrintable(error);
        CSbvDoxTko tko;
        tko.SetTrace(MakeTrace(CRTrace::Length), nullptr);
        tko.AddPt(10, 10, false);
        tko.AddPt(90, 10, false);
        tko.SetDwgID(QStringLiteral("5.1"));
        // A fixed ID instead of one from NewDoxId, so the tests can look for the moved row under
        // 6.11.
        tko.SetID(QStringLiteral("5.11"));
        ASSERT_EQ(m_mgr->AddDox(tko, error), 1) << qPrintable(error);
    }
    void TearDown() override
    {
        // The import hook captures locals of its test by reference, so it must be gone before
        // another test reads a drawing.
        SetDwgHooks({});
        DoxDbTest::TearDown();
    }

    // The old side is fixed at 5.1, so newProj decides whether the comparison belongs to the
    // drawing's own project. The ASSERT leaves only this helper; the calling test runs on after a
    // failure.
    void AddCmp(const QString& id, const QString& newProj, const QString& newDwg)
    {
        CSbvDwgCmp cmp;
        cmp.DwgCmpID = id;
        cmp.OldDwgID = QStringLiteral("5.1");
        cmp.NewProjID = newProj;
        cmp.NewDwgID = newDwg;
        cmp.NewFile = QStringLiteral("/plans/ground-rev2.pdf");
        cmp.NewPage = 1;
        cmp.AlignX = 12;
        cmp.Scale = 1.5;
        QString error;
        ASSERT_EQ(m_mgr->AddDwgCmp(cmp, &error), 1) << qPrintable(error);
    }

    // WriteProps leaves Source out, so a test that wants it in the text passes it here, and it is
    // written inside the same object ahead of the other properties.
    QByteArray Write(CSorbelDwg& dwg, const QString& source = {})
    {
        CRStrmStrOut out;
        out.BeginObject(QStringLiteral("Dwg"));
        if (!source.isEmpty())
            out.WriteStr(QStringLiteral("Source"), source);
        dwg.WriteProps(out, nullptr);
        out.EndObject();
        return out.GetBuffer();
    }

    // Next must step onto the Dwg object before ReadProps can read its contents. The -1 for a text
    // without an object keeps that case apart from the 0 of a failed read.
    int Read(const QByteArray& text, CSorbelDwg& dwg, CSbvStrmMgr& mgr)
    {
        CRStrmStrIn in(text);
        if (!in.Next())
            return -1;
        // The target project is set before reading, because ReadProps already stores the drawing
        // and what belongs to it.
        dwg.SetProjID(QStringLiteral("6"));
        return dwg.ReadProps(in, &mgr, m_folder);
    }
};

}  // namespace

TEST_P(DwgStrmTest, ADrawingMovesToAnotherProjectWithItsScalesAndDoxels)
{
    CSorbelDwg dwg(m_mgr);
    ASSERT_EQ(m_mgr->ReadDwg(QStringLiteral("5.1"), dwg), 1);
    dwg.Vals().Source = QStringLiteral("not written");
    const QByteArray text = Write(dwg);
    EXPECT_TRUE(text.contains("Scale"));
    EXPECT_TRUE(text.contains("Doxel"));
    EXPECT_FALSE(text.contains("not written"));
    EXPECT_FALSE(text.contains("BmpX"));

    RMoveMgr mgr;
    CSorbelDwg moved(m_mgr);
    ASSERT_EQ(Read(text, moved, mgr), 1) << qPrintable(mgr.ErrText());
    EXPECT_EQ(moved.GetID(), QLatin1String("6.1"));
    EXPECT_EQ(moved.GetVals().Desc, QLatin1String("Ground floor"));
    // Read back into a second drawing, since moved would hold these values even if no row had been
    // written.
    CSorbelDwg stored(m_mgr);
    ASSERT_EQ(m_mgr->ReadDwg(QStringLiteral("6.1"), stored), 1);
    EXPECT_EQ(stored.GetVals().File, QLatin1String("/plans/ground.pdf"));
    CRScaleDet scale;
    EXPECT_EQ(m_mgr->SeekDetailScale(QStringLiteral("6.1"), QStringLiteral("6.10"), 0, &scale), 1);
    EXPECT_EQ(scale.Desc, QLatin1String("Detail A"));
    std::unique_ptr<CSbvDox> dox = m_mgr->LoadDox(QStringLiteral("6.11"), 0, 0);
    ASSERT_TRUE(dox);
    EXPECT_EQ(dox->GetVals().DwgID, QLatin1String("6.1"));
}

TEST_P(DwgStrmTest, SourceIsReadWhenPresentAndNoFileWritesNoFile)
{
    CSorbelDwg dwg(m_mgr);
    ASSERT_EQ(m_mgr->ReadDwg(QStringLiteral("5.1"), dwg), 1);
    // With NoFile set the file path stays out of the text, yet the read below still succeeds
    // without one.
    dwg.Vals().NoFile = 1;
    const QByteArray text = Write(dwg);
    EXPECT_FALSE(text.contains("ground.pdf"));
    const QByteArray withSource = Write(dwg, QStringLiteral("plan room"));
    RMoveMgr mgr;
    CSorbelDwg moved(m_mgr);
    ASSERT_EQ(Read(withSource, moved, mgr), 1) << qPrintable(mgr.ErrText());
    EXPECT_EQ(moved.GetVals().Source, QLatin1String("plan room"));
}

TEST_P(DwgStrmTest, AFailedReadLeavesNothingOfTheDrawing)
{
    CSorbelDwg dwg(m_mgr);
    ASSERT_EQ(m_mgr->ReadDwg(QStringLiteral("5.1"), dwg), 1);
    const QByteArray text = Write(dwg);
    // The drawing's ID is taken in the target project already: its scales and doxels go too.
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("6.1")}, {"ProjID", QStringLiteral("6")}}), 0);
    RMoveMgr mgr;
    CSorbelDwg moved(m_mgr);
    // The expected 0, not -1, says that the object was found and the read itself failed.
    EXPECT_EQ(Read(text, moved, mgr), 0);
    EXPECT_FALSE(mgr.ErrText().isEmpty());
    EXPECT_EQ(m_mgr->SeekDetailScale(QStringLiteral("6.1"), QStringLiteral("6.10"), 0, nullptr), 0);
    EXPECT_EQ(m_mgr->LoadDox(QStringLiteral("6.11"), 0, 0), nullptr);

    // A doxel refused once the drawing's row is in takes the row and the scales back with it.
    QString error;
    // Frees 6.1 again, so the second read gets past the drawing's row and fails later, at the
    // doxel.
    ASSERT_EQ(m_mgr->DeleteDwg(QStringLiteral("6.1"), error, true), 1) << qPrintable(error);
    // A second drawing, 6.9, is needed to own a measurement with the ID 6.11. The moved 5.11 maps
    // to that same ID and collides with it.
    ASSERT_EQ(AddRow(CSbvProjDBMgr::Documents, {{"DocID", QStringLiteral("6.9")}, {"ProjID", QStringLiteral("6")}}), 0);
    CSbvDoxTko holder;
    holder.AddPt(0, 0, false);
    holder.AddPt(5, 0, false);
    holder.SetID(QStringLiteral("6.11"));
    holder.SetDwgID(QStringLiteral("6.9"));
    ASSERT_EQ(m_mgr->AddDox(holder, error), 1) << qPrintable(error);
    CSorbelDwg refused(m_mgr);
    EXPECT_EQ(Read(text, refused, mgr), 0);
    // This manager has already been through one failed read, so a text that is merely not empty
    // would prove little; it has to name the colliding ID.
    EXPECT_TRUE(mgr.ErrText().contains(QLatin1String("6.11"))) << qPrintable(mgr.ErrText());
    CSorbelDwg none(m_mgr);
    EXPECT_EQ(m_mgr->ReadDwg(QStringLiteral("6.1"), none), 0);
    EXPECT_EQ(m_mgr->SeekDetailScale(QStringLiteral("6.1"), QStringLiteral("6.10"), 0, nullptr), 0);
    // Undoing the read must not go by ID alone: 6.11 was there before and still belongs to 6.9.
    std::unique_ptr<CSbvDox> kept = m_mgr->LoadDox(QStringLiteral("6.11"), 0, 0);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->GetVals().DwgID, QLatin1String("6.9"));
}

TEST_P(DwgStrmTest, ComparisonsOfTheOwnProjectTravelWithTheDrawingUnderNewIds)
{
    // The first comparison leads to a drawing of project 5 and travels; the second leads into
    // project 9 and stays out of the text, hence the count of one below.
    AddCmp(QStringLiteral("5.12"), QStringLiteral("5"), QStringLiteral("5.2"));
    AddCmp(QStringLiteral("5.13"), QStringLiteral("9"), QStringLiteral("9.4"));
    CSorbelDwg dwg(m_mgr);
    ASSERT_EQ(m_mgr->ReadDwg(QStringLiteral("5.1"), dwg), 1);
    const QByteArray text = Write(dwg);
    EXPECT_EQ(text.count("DwgCmp{"), 1) << text.constData();

    RMoveMgr mgr;
    CSorbelDwg moved(m_mgr);
    ASSERT_EQ(Read(text, moved, mgr), 1) << qPrintable(mgr.ErrText());
    // ReadDwgCmp takes no ID and reads the row the seek has found, so no other seek may come
    // between the two.
    ASSERT_EQ(m_mgr->SeekDwgCmp(QStringLiteral("6.12"), 0), 1);
    CSbvDwgCmp cmp;
    m_mgr->ReadDwgCmp(cmp);
    EXPECT_EQ(cmp.OldDwgID, QLatin1String("6.1"));
    // The bare 5 has no dot and so is not covered by the prefix rule of RMoveMgr, unlike 5.2,
    // which that rule turns into 6.2.
    EXPECT_EQ(cmp.NewProjID, QLatin1String("6"));
    EXPECT_EQ(cmp.NewDwgID, QLatin1String("6.2"));
    EXPECT_EQ(cmp.NewFile, QLatin1String("/plans/ground-rev2.pdf"));
    EXPECT_EQ(cmp.NewPage, 1);
    EXPECT_EQ(cmp.AlignX, 12);
    EXPECT_DOUBLE_EQ(cmp.Scale, 1.5);
    // The comparison with project 9 is looked for under a mapped and an unmapped form of its ID,
    // and neither may exist.
    EXPECT_EQ(m_mgr->SeekDwgCmp(QStringLiteral("6.13"), 0), 0);
    EXPECT_EQ(m_mgr->SeekDwgCmp(QStringLiteral("9.13"), 0), 0);
}

TEST_P(DwgStrmTest, AFileFoundNowhereIsImportedPickedSkippedOrCancelsAsTheUserAnswers)
{
    CSorbelDwg dwg(m_mgr);
    ASSERT_EQ(m_mgr->ReadDwg(QStringLiteral("5.1"), dwg), 1);
    dwg.Vals().RelPath = QStringLiteral("./ground.pdf");
    const QByteArray text = Write(dwg);
    // Lies below m_folder, so the relative path can be derived: the folder is replaced by a dot,
    // giving ./p6/found/ground-floor.pdf.
    const QString picked = m_folder + QStringLiteral("/p6/found/ground-floor.pdf");
    vrnotest::WriteFile(picked, "%PDF-1.4");
    // The hook's answer, then what Read returns, whether rows remain and under which file. Answer
    // 0 keeps the path from the stream, 1 takes the picked file, 2 skips the drawing yet counts as
    // success, and 3 cancels with a result of 0.
    struct Case {
        int answer;
        int result;
        bool stored;
        QString file;
    } cases[] = {
        {0, 1, true, QStringLiteral("/plans/ground.pdf")},
        {1, 1, true, picked},
        {2, 1, false, {}},
        {3, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        QStringList asked;
        RDwgHooks hooks;
        // A path is handed back for every answer, so the case of answer 0 also shows that the
        // choice counts only with answer 1.
        hooks.askDwgImportError = [&](const QString& folder, const CSorbelDwg& d, QString& chosen) {
            asked << folder << d.GetVals().File;
            chosen = picked;
            return c.answer;
        };
        SetDwgHooks(hooks);
        RMoveMgr mgr;
        CSorbelDwg moved(m_mgr);
        EXPECT_EQ(Read(text, moved, mgr), c.result) << qPrintable(mgr.ErrText());
        // Comparing the whole list also proves that the user was asked exactly once per drawing.
        EXPECT_EQ(asked, (QStringList{m_folder, QStringLiteral("/plans/ground.pdf")}));
        CSorbelDwg stored(m_mgr);
        EXPECT_EQ(m_mgr->ReadDwg(QStringLiteral("6.1"), stored), c.stored ? 1 : 0);
        // Nothing of a skipped or cancelled drawing is stored.
        EXPECT_EQ(m_mgr->SeekDetailScale(QStringLiteral("6.1"), QStringLiteral("6.10"), 0, nullptr), c.stored ? 1 : 0);
        if (!c.stored)
            continue;
        EXPECT_EQ(stored.GetVals().File, c.file);
        if (c.answer == 1) {
            EXPECT_EQ(stored.GetVals().RelPath, QLatin1String("./p6/found/ground-floor.pdf"));
        }
        QString error;
        // The next case moves the drawing to 6.1 again and would fail on a taken ID.
        ASSERT_EQ(m_mgr->DeleteDwg(QStringLiteral("6.1"), error, true), 1) << qPrintable(error);
    }
}

INSTANTIATE_TEST_SUITE_P(Sqlite, DwgStrmTest, ::testing::Values(RTestEngine::Sqlite), ProjDbEngineName);
