// The preferences sheet driven as a user drives it: the defaults written on a first OK, values
// kept as stored where no control shows them, the checks that keep the sheet open on the page at
// fault, and Cancel writing nothing.
#include "drawing/imaging/GdipMgr.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/SysUtil.h"
#include "platform/registry/Registry.h"
#include "projects/dialogs/DlgRFolder.h"
#include "shell/DlgPrefCvt.h"
#include "shell/DlgPrefExp.h"
#include "shell/DlgPrefFile.h"
#include "shell/DlgPrefGen.h"
#include "shell/DlgPrefImp.h"
#include "shell/DlgPrefLook.h"
#include "shell/DlgPrefs.h"
#include "shell/PrefPage.h"
#include "shell/tests/ShellEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

namespace {

// Runs the preferences sheet modally, works it with clicks and typing, and compares the registry,
// the message boxes and the renderer afterwards. RunSheet arms an action for the moment the sheet
// is up and then blocks in DoModal until that action presses a button. Code inside the lambda
// therefore sees the open sheet, and code after RunSheet sees what OK wrote or Cancel left alone.
// Values put in with Store before a run are what the sheet loads, while Stored asks the registry
// directly, so an absent value can be told from an empty one.
class PrefsSheetTest : public ShellTest {
protected:
    RRegKey PrefsKey() const { return HKEY_CURRENT_USER.Sub(QString::fromLatin1(CSbvPrefs::kPrefsKey)); }
    // The stored text, or "<absent>".
    QString Stored(QLatin1String name) const
    {
        const auto value = RReg::Query(PrefsKey(), QString(name));
        return value ? value->Text() : QStringLiteral("<absent>");
    }
    void Store(QLatin1String name, const QString& text) { GetAppPrefs()->WriteStr(QString(name), text); }
    // The sheet run modally with the action (which must close it); DoModal's answer.
    int RunSheet(std::function<void(CDlgPrefs*)> act)
    {
        bool acted = false;
        // Has to be armed before DoModal, which does not return while the sheet is open. Capturing
        // by reference works because this function stays blocked for as long as the action can
        // run. The acted flag catches a sheet that came back without the action, where the checks
        // inside it would be skipped unnoticed.
        WhenOver<CDlgPrefs>([&](CDlgPrefs* sheet) {
            acted = true;
            act(sheet);
        });
        CDlgPrefs sheet;
        sheet.resize(760, 720);
        const int result = sheet.DoModal();
        EXPECT_TRUE(acted);
        return result;
    }
    // A click on the tab as a user does it.
    static void ClickTab(CDlgPrefs* sheet, int index)
    {
        QTabBar* bar = sheet->GetTabs()->tabBar();
        // tabRect() is in the tab bar's own coordinates, so the click is sent to the bar and not
        // to the sheet.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(sheet->GetTabs()->currentIndex(), index);
    }
    // Controls carry the name of their preference as object name and are looked up within one
    // page. findChild gives null when the name or the class does not fit, so W must be the
    // control's class or a base of it; QWidget fits whatever kind of control it is.
    template <class W>
    static W* Field(CDlgPrefs* sheet, int page, QLatin1String setting)
    {
        return sheet->GetPage(page)->findChild<W*>(QString(setting));
    }
    // Near the left edge and half way down lies the indicator of a check box or radio button. The
    // centre of a wide one can fall beyond its text, where a click does nothing.
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2)); }
    int Values() const { return int(RReg::Values(PrefsKey()).size()); }
};

TEST_F(PrefsSheetTest, OkOnFreshSettingsWritesEveryPagesDefaults)
{
    // The default snap distance follows the screen: a quarter of its logical dots per inch, so 96
    // gives 24.
    const int dpi = int(QGuiApplication::primaryScreen()->logicalDotsPerInchX());
    EXPECT_EQ(RunSheet([](CDlgPrefs* sheet) {
                  // The sheet opens on "General".
                  EXPECT_EQ(sheet->GetTabs()->currentIndex(), int(CDlgPrefs::PageGen));
                  QStringList tabs;
                  for (int i = 0; i < sheet->GetTabs()->count(); ++i)
                      tabs << sheet->GetTabs()->tabText(i);
                  EXPECT_EQ(tabs, (QStringList{"Drawing", "Close-up", "General", "Files", "Convert", "Look",
                                               "Printing", "Bid Codes", "Pattern Search", "Import", "Backup", "Hints",
                                               "Points"}));
                  EXPECT_TRUE(SaveScreenshot(sheet->grab().toImage(), QStringLiteral("prefs-general")));
                  ClickTab(sheet, CDlgPrefs::PageDwg);
                  EXPECT_TRUE(SaveScreenshot(sheet->grab().toImage(), QStringLiteral("prefs-drawing")));
                  ClickTab(sheet, CDlgPrefs::PageLook);
                  EXPECT_TRUE(SaveScreenshot(sheet->grab().toImage(), QStringLiteral("prefs-look")));
                  // With no button named the helper presses OK; the tests that cancel name the
                  // button.
                  ClickDlgButton(sheet);
              }),
              IDOK);
    // Colours are stored as hexadecimal without leading zeros, so ff is 0000ff, and lists are
    // joined with semicolons. An empty text is expected as a value that was written: Stored would
    // give "<absent>" if a page had skipped its default. The thread count is one less than the
    // processors, held between 1 and 16, so 1 processor gives 1, 8 give 7 and 32 give 16.
    const std::pair<QLatin1String, QString> expected[] = {
        {RPref::DwgView_LineFactor, "20"},
        {RPref::DwgView_ZoomFactor, "100"},
        {RPref::DwgView_XHairColor, "ff0000"},
        {RPref::DwgView_RBandColor, "0"},
        {RPref::DwgView_ArcLine, "45"},
        {RPref::DwgView_SnapSense, QString::number(dpi / 4)},
        {RPref::AngSnap, "1;0;0;0;0"},
        {RPref::ScaleUseImpMet, "0"},
        {RPref::XHair_Size, "100"},
        {RPref::XHair_Dim, "1"},
        {RPref::DwgDescCvt, "Filename"},
        {RPref::FolderProjNew, ""},
        {RPref::UseExcel, "0"},
        {RPref::TraceUseTree, "1"},
        {RPref::OsxFile_Handle, "0"},
        {RPref::PlnFile_Handle, "0"},
        {RPref::TiffWrtBits, "1"},
        {RPref::ScanExtra, ""},
        {RPref::GrayCvt_View, "136"},
        {RPref::GrayCvt_PSrch, "68"},
        {RPref::GrayCvt_DwgCmp, "204"},
        {RPref::GrayCvt_Crawl, "119"},
        {RPref::TransparencyPcnt, "50;80;80;75"},
        {RPref::Look_Toolbar24, "0"},
        {RPref::Look_PaintMgr, "Off2010Blue"},
        {RPref::Look_Shadow, "2"},
        {RPref::Look_SyncEst, "0"},
        {RPref::Look_2PtRectBtn, "1"},
        {RPref::Print_SclWarnColor, "ff"},
        {RPref::BidCode_LenMax, "40"},
        {RPref::BidCode_SpcChr, ""},
        {RPref::PSrchColors, "ffffff;c0ffc0;808080;c0c0ff;ff0000;8000;80"},
        {RPref::PSrchThreadMax, QString::number(std::clamp(GetProcessorCount() - 1, 1, 16))},
        {RPref::ImportDpiOutput, "400"},
        {RPref::ImportAddInit, "AddInitNone"},
        {RPref::ImportScanPrefix, "VrnoImpScan"},
        {RPref::AutoExportDir, ""},
        {RPref::AutoExportFixed, "AutoExport"},
        {RPref::HintUse_Notify, "1"},
        {RPref::DwgCmp_HelpSkip, "0"},
        {RPref::EditPt_SelUnCntColor, "ff00"},
        {RPref::Crawl_WarnPcnt, "150"},
    };
    // All preferences share this one check, so the name is added to tell which of them failed.
    for (const auto& [name, text] : expected)
        EXPECT_EQ(Stored(name), text) << name.data();
}

TEST_F(PrefsSheetTest, StoredValuesNoControlShowsAreWrittenBackAsTheyWere)
{
    // These values are chosen to fall outside what the controls can show: a grey level between two
    // slider steps, a description and a resolution missing from their lists, and a colour list
    // that is too short.
    Store(RPref::GrayCvt_View, QStringLiteral("140"));
    Store(RPref::DwgDescCvt, QStringLiteral("CIN"));
    Store(RPref::DwgCmp_HelpSkip, QStringLiteral("1"));
    Store(RPref::ImportDpiOutput, QStringLiteral("333"));
    Store(RPref::Look_Shadow, QStringLiteral("5"));
    Store(RPref::PSrchColors, QStringLiteral("1;2;3;4;5"));
    EXPECT_EQ(RunSheet([this](CDlgPrefs* sheet) {
                  auto* cvt = static_cast<CDlgPrefCvt*>(sheet->GetPage(CDlgPrefs::PageCvt));
                  // The slider moves in steps of 17. The stored 140 is about 8.2 steps and lands
                  // on 8, and OK writes 8 * 17 = 136, so this value does change, unlike the texts
                  // missing from the lists.
                  EXPECT_EQ(cvt->GetSlider(0)->value(), 8);
                  // An index of -1 means that no entry is selected. OK must then leave the stored
                  // text alone and not write a blank or the first entry.
                  EXPECT_EQ(sheet->Gen().GetDescCombo()->currentIndex(), -1);
                  // The box shows the opposite of the stored number: 1 leaves it unticked, and
                  // unticked is written back as 1.
                  EXPECT_FALSE(Field<QCheckBox>(sheet, CDlgPrefs::PageHint, RPref::DwgCmp_HelpSkip)->isChecked());
                  EXPECT_EQ(Field<QComboBox>(sheet, CDlgPrefs::PageImp, RPref::ImportDpiOutput)->currentIndex(), -1);
                  // Bid codes: a minimum above the maximum is taken as typed.
                  ClickTab(sheet, CDlgPrefs::PageBdCd);
                  TypeOver(Field<QSpinBox>(sheet, CDlgPrefs::PageBdCd, RPref::BidCode_LenMin), QStringLiteral("30"));
                  TypeOver(Field<QSpinBox>(sheet, CDlgPrefs::PageBdCd, RPref::BidCode_LenMax), QStringLiteral("5"));
                  ClickDlgButton(sheet);
              }),
              IDOK);
    EXPECT_EQ(Stored(RPref::GrayCvt_View), "136");
    EXPECT_EQ(Stored(RPref::DwgDescCvt), "CIN");
    EXPECT_EQ(Stored(RPref::DwgCmp_HelpSkip), "1");
    EXPECT_EQ(Stored(RPref::ImportDpiOutput), "333");
    EXPECT_EQ(Stored(RPref::Look_Shadow), "5");
    // Five colours stored: the two rectangle colours take their defaults.
    EXPECT_EQ(Stored(RPref::PSrchColors), "1;2;3;4;5;8000;80");
    EXPECT_EQ(Stored(RPref::BidCode_LenMin), "30");
    EXPECT_EQ(Stored(RPref::BidCode_LenMax), "5");
}

TEST_F(PrefsSheetTest, AFieldOutOfRangeKeepsTheSheetOpenOnItsPageAndCancelWritesNothing)
{
    ASSERT_NE(GetAppPrefs(), nullptr);
    // Taken before the sheet opens, so a difference at the end can come from the sheet alone.
    const int before = Values();
    QStringList messages;
    bool stayed = false;
    EXPECT_EQ(RunSheet([&](CDlgPrefs* sheet) {
                  ClickTab(sheet, CDlgPrefs::PageDwg);
                  QSpinBox* zoom = Field<QSpinBox>(sheet, CDlgPrefs::PageDwg, RPref::DwgView_ZoomFactor);
                  // 150 stays in the field as typed although the range ends at 100. The check
                  // comes with OK, so the tab can still be changed in between, and the sheet then
                  // has to find its way back to this page and field.
                  TypeOver(zoom, QStringLiteral("150"));
                  // Elsewhere when OK is pressed.
                  ClickTab(sheet, CDlgPrefs::PageBdCd);
                  ClickDlgButton(sheet);
                  // Copied while the range message is the only one; the two notes of the add-in
                  // box are added to the same list further down.
                  messages = m_boxes->Texts();
                  stayed = sheet->isVisible();
                  EXPECT_EQ(sheet->GetTabs()->currentIndex(), int(CDlgPrefs::PageDwg));
                  EXPECT_EQ(sheet->focusWidget(), zoom);
                  // The spin buttons stop at the field's range.
                  TypeOver(zoom, QStringLiteral("99"));
                  QTest::keyClick(zoom, Qt::Key_Up);
                  QTest::keyClick(zoom, Qt::Key_Up);
                  EXPECT_EQ(zoom->value(), 100);
                  // The add-in box ticked and unticked: both notes, no registration.
                  ClickTab(sheet, CDlgPrefs::PageGen);
                  // The first click ticks the box and the second unticks it, and each brings its
                  // own note at once. With the range message before them that makes three texts.
                  Click(sheet->Gen().GetExcelBox());
                  Click(sheet->Gen().GetExcelBox());
                  ClickDlgButton(sheet, QDialogButtonBox::Cancel);
              }),
              IDCANCEL);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Please enter an integer between 5 and 100.");
    const QStringList texts = m_boxes->Texts();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[1].startsWith("NOTE: Checking this option will add the\nVeltrano Addin"));
    EXPECT_TRUE(texts[2].startsWith("WARNING: Un-checking this option will break any\n"));
    EXPECT_EQ(Values(), before);
    // Registering the add-in writes below Software\Microsoft\Office. With even the parent key
    // absent, neither click can have reached the registry.
    EXPECT_FALSE(RReg::KeyExists(HKEY_CURRENT_USER.Sub(QStringLiteral("Software\\Microsoft"))));
}

TEST_F(PrefsSheetTest, ThePagesOwnChecksNameWhatIsWrong)
{
    struct Case {
        const char* what;
        int page;
        std::function<void(CDlgPrefs*)> edit;
        const char* message;  // null: OK passes
    };
    // Captures by copy, since the parameters are gone by the time the edit runs inside the sheet.
    // Looking the control up as a plain QWidget lets the same helper type into line edits and spin
    // boxes.
    const auto type = [](int page, QLatin1String setting, const char* text) {
        return [=](CDlgPrefs* sheet) { TypeOver(Field<QWidget>(sheet, page, setting), QString::fromUtf8(text)); };
    };
    // Picks the single destination for all projects but chooses no folder, which is the state the
    // page has to refuse.
    const auto backupToAll = [](CDlgPrefs* sheet) {
        ClickTab(sheet, CDlgPrefs::PageExp);
        Click(sheet->Exp().GetAllRadio());
    };
    // The cases run in order on the same stored settings, so what a passing case writes is what
    // the following ones load. The page given is both where the edit is made and where the sheet
    // has to return when OK is refused.
    const Case cases[] = {
        {"two extensions", CDlgPrefs::PageFile, type(CDlgPrefs::PageFile, RPref::ScanExtra, "doc,xls"), nullptr},
        {"a leading comma", CDlgPrefs::PageFile, type(CDlgPrefs::PageFile, RPref::ScanExtra, ",doc"),
         "Invalid Extra Scan Extensions.  Enter extensions\nwithout the leading dot, separated by commas."},
        {"a trailing comma", CDlgPrefs::PageFile, type(CDlgPrefs::PageFile, RPref::ScanExtra, "doc,"),
         "Invalid Extra Scan Extensions.  Enter extensions\nwithout the leading dot, separated by commas."},
        {"two commas", CDlgPrefs::PageFile, type(CDlgPrefs::PageFile, RPref::ScanExtra, "doc,,xls"),
         "Invalid Extra Scan Extensions.  Enter extensions\nwithout the leading dot, separated by commas."},
        {"a leading dot", CDlgPrefs::PageFile, type(CDlgPrefs::PageFile, RPref::ScanExtra, ".doc"),
         "Invalid Extra Scan Extensions.  Enter extensions\nwithout the leading dot, separated by commas."},
        {"a prefix with a colon", CDlgPrefs::PageImp, type(CDlgPrefs::PageImp, RPref::ImportScanPrefix, "Scan:"),
         "The Scanned File Prefix contains illegal filename characters"},
        {"an empty prefix", CDlgPrefs::PageImp, type(CDlgPrefs::PageImp, RPref::ImportScanPrefix, ""), nullptr},
        {"16 searches typed", CDlgPrefs::PagePSrch, type(CDlgPrefs::PagePSrch, RPref::PSrchThreadMax, "16"), nullptr},
        {"17 searches typed", CDlgPrefs::PagePSrch, type(CDlgPrefs::PagePSrch, RPref::PSrchThreadMax, "17"),
         "Please enter an integer between 1 and 16."},
        {"backup to a folder without one", CDlgPrefs::PageExp, backupToAll, "You must select a Destination Folder"},
        {"backup without a file name", CDlgPrefs::PageExp, type(CDlgPrefs::PageExp, RPref::AutoExportFixed, ""),
         "You must enter the Fixed Part of Filename."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole list of messages is compared for each case, so those of the case before must
        // be gone.
        m_boxes->Clear();
        bool stayed = false;
        const int result = RunSheet([&](CDlgPrefs* sheet) {
            ClickTab(sheet, c.page);
            c.edit(sheet);
            // Leaves the page before OK, since finding c.page current again proves something only
            // if the sheet had to switch back to it.
            ClickTab(sheet, CDlgPrefs::PageGen);
            ClickDlgButton(sheet);
            // The sheet is a local of RunSheet and lives until DoModal returns, so it can still be
            // asked after OK has closed it.
            stayed = sheet->isVisible();
            if (stayed) {
                EXPECT_EQ(sheet->GetTabs()->currentIndex(), c.page);
                // A refused OK leaves the modal loop running; without Cancel RunSheet would not
                // return.
                ClickDlgButton(sheet, QDialogButtonBox::Cancel);
            }
        });
        EXPECT_EQ(stayed, c.message != nullptr);
        EXPECT_EQ(result, c.message ? IDCANCEL : IDOK);
        EXPECT_EQ(m_boxes->Texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
    // 16 was stored by its own run, and the 17 typed after it was cancelled. The empty prefix is a
    // real stored value, as a missing one would read "<absent>".
    EXPECT_EQ(Stored(RPref::PSrchThreadMax), "16");
    EXPECT_EQ(Stored(RPref::ImportScanPrefix), "");
}

TEST_F(PrefsSheetTest, BackupFolderAndFileNameAsTheUserChoseThem)
{
    const QString folder = m_dataFolder + QStringLiteral("/Backups");
    // The folder chooser of the desktop, answered here.
    Store(RPref::UseDirPick, QStringLiteral("1"));
    // Answers in place of a dialog: the path goes out through the last parameter, and true reports
    // that a folder was chosen. The title is checked here because this is where it arrives.
    FolderBrowseService() = [folder](const QString& title, const QString&, const QString&, const QString&,
                                     QString& chosen) {
        EXPECT_EQ(title, "Auto-Backup Destination Folder");
        chosen = folder;
        return true;
    };
    // A name that files cannot carry: Yes takes the characters out.
    m_boxes->QueueAnswer(IDYES);
    EXPECT_EQ(RunSheet([](CDlgPrefs* sheet) {
                  ClickTab(sheet, CDlgPrefs::PageExp);
                  CDlgPrefExp& exp = sheet->Exp();
                  // Browse is of use just for the common folder, so it stays disabled until that
                  // choice is made.
                  EXPECT_FALSE(exp.GetBrowseButton()->isEnabled());
                  Click(exp.GetAllRadio());
                  ASSERT_TRUE(exp.GetBrowseButton()->isEnabled());
                  QTest::mouseClick(exp.GetBrowseButton(), Qt::LeftButton);
                  // The slash cannot be part of a file name. After Yes the rest is joined,
                  // Auto/Backup becoming AutoBackup, and the sheet closes without a second try.
                  TypeOver(exp.GetFixedEdit(), QStringLiteral("Auto/Backup"));
                  EXPECT_TRUE(SaveScreenshot(sheet->grab().toImage(), QStringLiteral("prefs-backup")));
                  ClickDlgButton(sheet);
              }),
              IDOK);
    // The service is shared state that would outlive this test, so it is emptied as soon as the
    // chooser is no longer needed.
    FolderBrowseService() = {};
    EXPECT_EQ(m_boxes->Texts(), QStringList{"Fixed Part of Filename (Auto/Backup)\ncontains characters not allowed in "
                                            "filenames.\n\nRemove them?"});
    EXPECT_EQ(Stored(RPref::AutoExportDir), folder);
    EXPECT_EQ(Stored(RPref::AutoExportFixed), "AutoBackup");

    // Back to each project's own folder: the folder is forgotten.
    EXPECT_EQ(RunSheet([](CDlgPrefs* sheet) {
                  ClickTab(sheet, CDlgPrefs::PageExp);
                  // The second sheet is a new object, so the radio button shows that the choice
                  // was loaded back from the preferences.
                  EXPECT_TRUE(sheet->Exp().GetAllRadio()->isChecked());
                  Click(sheet->Exp().GetEachRadio());
                  ClickDlgButton(sheet);
              }),
              IDOK);
    // An empty folder stands for each project's own, as in fresh settings, so going back has to
    // blank the value.
    EXPECT_EQ(Stored(RPref::AutoExportDir), "");
}

TEST_F(PrefsSheetTest, TheLookPageOffersTheRestartAndItsOpacitiesReachTheRenderer)
{
    // Starts as true so that the check after the run also proves that the action assigned it.
    bool restart = true;
    EXPECT_EQ(RunSheet([&](CDlgPrefs* sheet) {
                  ClickTab(sheet, CDlgPrefs::PageLook);
                  auto& look = sheet->Look();
                  EXPECT_FALSE(look.GetRestartBox()->isEnabled());
                  // The opacities share one preference, so their spin boxes have names of their
                  // own and Field() cannot find them by setting. Fill is the first of the four
                  // numbers: 50;80;80;75 becomes 30;80;80;75.
                  TypeOver(sheet->GetPage(CDlgPrefs::PageLook)->findChild<QSpinBox*>(QStringLiteral("Opacity/Fill")),
                           QStringLiteral("30"));
                  // Read before the ribbon box is touched: a changed opacity alone must not ask
                  // for a restart.
                  restart = sheet->GetRestart();
                  Click(Field<QCheckBox>(sheet, CDlgPrefs::PageLook, RPref::Look_RibbonBar));
                  EXPECT_TRUE(look.GetRestartBox()->isEnabled());
                  EXPECT_TRUE(look.GetRestartBox()->isChecked());
                  EXPECT_TRUE(sheet->GetRestart());
                  // The user may still say no.
                  Click(look.GetRestartBox());
                  EXPECT_FALSE(sheet->GetRestart());
                  ClickDlgButton(sheet);
              }),
              IDOK);
    EXPECT_FALSE(restart);
    EXPECT_EQ(Stored(RPref::TransparencyPcnt), "30;80;80;75");
    EXPECT_EQ(Stored(RPref::Look_RibbonBar), "1");
    // The renderer holds fractions, so 30 percent arrives as 0.3. It has to be there after OK,
    // even though the restart was declined.
    EXPECT_DOUBLE_EQ(GetGdipMgr()->GetLevel(1), 0.3);
}

TEST_F(PrefsSheetTest, BitmapExtractionWarnsWhenTickedAndTheConversionsWarnOnceSwitchedOn)
{
    EXPECT_EQ(RunSheet([](CDlgPrefs* sheet) {
                  ClickTab(sheet, CDlgPrefs::PageFile);
                  Click(sheet->File().GetBmpExtractBox());
                  Click(Field<QCheckBox>(sheet, CDlgPrefs::PageFile, RPref::AutoCvtPdf));
                  ClickDlgButton(sheet);
              }),
              IDOK);
    const QStringList texts = m_boxes->Texts();
    // One warning for each of the two boxes, in the order they were clicked.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith("WARNING: Using Extraction may change drawing resolution."));
    EXPECT_TRUE(texts[1].startsWith("Warning: When a PDF or CPC file is first opened and converted to TIFF,"));
    EXPECT_EQ(Stored(RPref::BmpExtract), "1");
    // Once ticked it is unticked only with Shift held; the conversion stays on without a
    // second warning.
    m_boxes->Clear();
    // This sheet loads what the first run stored, with both options already on. The warning
    // belongs to the change from off to on, so pressing OK here must stay silent.
    EXPECT_EQ(RunSheet([](CDlgPrefs* sheet) {
                  ClickTab(sheet, CDlgPrefs::PageFile);
                  EXPECT_FALSE(sheet->File().GetBmpExtractBox()->isEnabled());
                  ClickDlgButton(sheet);
              }),
              IDOK);
    EXPECT_TRUE(m_boxes->Texts().isEmpty());
}

}  // namespace
