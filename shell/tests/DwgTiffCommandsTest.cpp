// The document's TIFF commands: "Save as TIFF File" writes the shown page to a file the user
// names, "Convert to TIFF File" replaces a stored PDF drawing's file by a TIFF file of its page.
#include "stores/SbvProjDBMgr.h"
#include "drawing/imaging/tests/ImgFixtures.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/doxels/SbvDoxTko.h"
#include "platform/testing/TestEnv.h"
#include "model/projects/SbvDwgTag.h"
#include "shell/CmdMgr.h"
#include "shell/DwgHistory.h"
#include "shell/MainFrame.h"
#include "shell/ShellIds.h"
#include "shell/SorbelDoc.h"
#include "shell/tests/ShellEnv.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QTimer>

namespace {

constexpr UINT kSaveAsTiff = 33073;
constexpr UINT kConvertToTiff = 33370;

class DwgTiffCommandsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_proj = AddProject(QStringLiteral("1"), QStringLiteral("Mall"));
        m_tif = AddDrawing(m_proj, QStringLiteral("A One Page"));
        // Three pages of different sizes, so that the written page tells which one it was.
        m_multi = AddPagesDrawing(m_proj, QStringLiteral("B Three Pages"), {{400, 300}, {500, 350}, {600, 400}});
        m_pdfFile = ProjectFolder(m_proj) + QStringLiteral("/C Site.pdf");
        ASSERT_TRUE(vrnotest::WriteFile(m_pdfFile, imgtest::OnePagePdf(300, 200, "2 w 10 10 m 290 190 l S")));
        m_pdf = AddDrawingFile(m_proj, QStringLiteral("C Site"), m_pdfFile);
        GetAppPrefs()->WriteStr(RPref::LastProjID, m_proj);
        ASSERT_TRUE(StartProgram());
        ASSERT_TRUE(WaitFor([&] { return Mgr().IsProjOpen() && Doc().GetDwg(); }));
    }
    bool Enabled(UINT id) const { return m_app->GetFrame()->UpdateCmdUI(id).IsEnabled(); }
    void Open(const QString& docId)
    {
        CSbvDwgTag* record = Mgr().FindDwgById(docId);
        ASSERT_NE(record, nullptr);
        Mgr().SetKeptDwg(*record);
        m_app->GetFrame()->OnCommand(RCmd::OpenKeptDwg);
        ASSERT_TRUE(Doc().GetDwg());
        ASSERT_EQ(Doc().GetDwg()->GetID(), docId);
    }
    // Answers the next file dialog with the path, noting the folder it started in.
    void AnswerFileDialog(const QString& path)
    {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [this, poll, path] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!files)
                return;
            poll->stop();
            poll->deleteLater();
            m_dialogFolder = files->directory().absolutePath();
            m_dialogTitle = files->windowTitle();
            vrnotest::ChooseFile(*files, path);
        });
        poll->start(10);
    }

    QString m_proj, m_tif, m_multi, m_pdf, m_pdfFile;
    QString m_dialogFolder, m_dialogTitle;
};

TEST_F(DwgTiffCommandsTest, CommandsAreEnabledByPagesFileTypeAndRecord)
{
    struct Case {
        const char* name;
        QString docId;
        bool saveAsTiff;
        bool convert;
    };
    const Case cases[] = {
        // One TIFF page would only be copied; a stored TIFF is no conversion candidate.
        {"one-page TIFF", m_tif, false, false},
        {"three-page TIFF", m_multi, true, false},
        {"stored one-page PDF", m_pdf, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.docId);
        EXPECT_EQ(Enabled(kSaveAsTiff), c.saveAsTiff);
        EXPECT_EQ(Enabled(kConvertToTiff), c.convert);
    }
    Mgr().CloseCurDwg();
    EXPECT_FALSE(Enabled(kSaveAsTiff));
    EXPECT_FALSE(Enabled(kConvertToTiff));
}

TEST_F(DwgTiffCommandsTest, SaveAsTiffWritesTheShownPageToTheChosenFile)
{
    Open(m_multi);
    ASSERT_TRUE(Doc().LoadPage(1));
    const QString target = vrnotest::MakeTempFolder(QStringLiteral("out")) + QStringLiteral("/second.tif");
    AnswerFileDialog(target);
    m_app->GetFrame()->OnCommand(kSaveAsTiff);
    EXPECT_EQ(m_dialogTitle, QStringLiteral("Save as TIFF file"));
    // The dialog starts beside the drawing's file.
    EXPECT_EQ(m_dialogFolder, QFileInfo(ProjectFolder(m_proj)).absoluteFilePath());
    QImageReader written(target, "TIFF");
    ASSERT_TRUE(written.canRead()) << qPrintable(written.errorString());
    // The second page (500 × 350) as its page bitmap holds it: rows widened to whole 32-bit
    // words, the height rounded up to 8.
    EXPECT_EQ(written.size(), QSize(512, 352));
    // The drawing keeps its own file.
    EXPECT_EQ(Doc().GetDwg()->GetVals().File, Mgr().FindDwgById(m_multi)->DocFile);
    EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(QLatin1Char('|')));
}

TEST_F(DwgTiffCommandsTest, ConvertedDrawingIsFoundUnderItsNewFileEverywhere)
{
    Open(m_pdf);
    m_app->GetFrame()->OnCommand(kConvertToTiff);
    const QString tiff = ProjectFolder(m_proj) + QStringLiteral("/C Site.tif");
    ASSERT_EQ(Doc().GetDwg()->GetVals().File, tiff) << qPrintable(m_boxes->Texts().join(QLatin1Char('|')));
    EXPECT_TRUE(QFileInfo::exists(tiff));
    EXPECT_FALSE(QFileInfo::exists(m_pdfFile));
    EXPECT_TRUE(QFileInfo::exists(m_pdfFile + QStringLiteral("cvt")));
    // The project's list, the history and the database name the TIFF file, not the renamed PDF.
    EXPECT_EQ(Mgr().FindDwgById(m_pdf)->DocFile, tiff);
    const CSbvDwgHistory& history = Doc().GetHistory();
    EXPECT_EQ(history.GetEntry(history.GetPos())->DocFile, tiff);
    CSbvDwgTag stored;
    ASSERT_TRUE(CSbvProjDBMgr::Get()->LoadDwgTag(m_pdf, stored));
    EXPECT_EQ(stored.DocFile, tiff);
    // Another drawing and back: the converted drawing opens from its TIFF file.
    Open(m_tif);
    Open(m_pdf);
    EXPECT_EQ(Doc().GetDwg()->GetVals().File, tiff);
    EXPECT_FALSE(Enabled(kConvertToTiff));
}

TEST_F(DwgTiffCommandsTest, RotatedPageWithMeasurementsOrNamedDetailScalesIsNotConverted)
{
    struct Case {
        const char* name;
        int rotation;
        bool measurement;
        const char* detailName;  // null: no detail scale
        bool converted;
    };
    const Case cases[] = {
        {"rotated with a measurement", 90, true, nullptr, false},
        {"rotated with a named detail scale", 270, false, "Stair", false},
        {"rotated with an unnamed detail scale", 90, false, "", true},
        {"unrotated with a measurement", 0, true, nullptr, true},
        {"rotated and empty", 180, false, nullptr, true},
    };
    const QString tiff = ProjectFolder(m_proj) + QStringLiteral("/C Site.tif");
    const QByteArray pdf = vrnotest::ReadFile(m_pdfFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens the PDF drawing afresh.
        Open(m_tif);
        Open(m_pdf);
        CSorbelDwg& dwg = *Doc().GetDwg();
        dwg.SetImgRotation(c.rotation);
        if (c.measurement) {
            auto tko = std::make_unique<CSbvDoxTko>();
            tko->AddPt(20, 20, false);
            tko->AddPt(80, 60, false);
            dwg.AddDox(std::move(tko));
        }
        if (c.detailName) {
            CRScaleDet det;
            det.ID = QStringLiteral("7");
            det.Desc = QString::fromLatin1(c.detailName);
            det.Rect = {10, 10, 100, 100};
            det.Scale.Unset = 0;
            QString error;
            ASSERT_TRUE(dwg.AddDetScale(det, &error, true, false)) << qPrintable(error);
        }
        m_boxes->Clear();
        m_app->GetFrame()->OnCommand(kConvertToTiff);
        EXPECT_EQ(QFileInfo::exists(tiff), c.converted);
        EXPECT_EQ(QFileInfo::exists(m_pdfFile), !c.converted);
        if (c.converted) {
            EXPECT_TRUE(m_boxes->Texts().isEmpty()) << qPrintable(m_boxes->Texts().join(QLatin1Char('|')));
        } else {
            EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral(
                                            "Rotated drawings with measurements, annotations,\nor details scales "
                                            "can't be converted.")});
        }
        // The PDF file back for the next case.
        if (c.converted) {
            QFile::remove(tiff);
            QFile::remove(m_pdfFile + QStringLiteral("cvt"));
            ASSERT_TRUE(vrnotest::WriteFile(m_pdfFile, pdf));
            ASSERT_TRUE(CSbvProjDBMgr::Get()->SetDwgFileTypePath(m_pdf, m_pdfFile, QStringLiteral(".pdf"), QString()));
            Mgr().SetDwgFileAndUrl(m_pdf, m_pdfFile, QString());
        }
    }
}

}  // namespace
