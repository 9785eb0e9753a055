// The file-exists question of a package import: what it shows, the "handle all" box enabled
// for every choice but another name, the choice kept for the process, and another name asked
// for with the save-file window (the dialog stays open when none is picked).
#include "projects/dialogs/DlgDocImpXst.h"

#include "stores/xfer/SbvProjXfer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class DlgDocImpXstTest : public ::testing::Test {
protected:
    void SetUp() override { DocImpXstState() = RDocImpXstState(); }
    void TearDown() override
    {
        DocImpXstState() = RDocImpXstState();
        CDlgDocImpXst::SaveFileService() = nullptr;
    }
    const QString m_path = QStringLiteral("/jobs/tower/Arch/A102.tif");
};

QString EditText(const CDlgDocImpXst& dlg, int id) { return dlg.findChild<QLineEdit*>(QString::number(id))->text(); }

}  // namespace

TEST_F(DlgDocImpXstTest, ShowsTheDrawingAndWhereItsFileWouldGo)
{
    CDlgDocImpXst dlg(QStringLiteral("Level 2"), m_path);
    EXPECT_EQ(EditText(dlg, CDlgDocImpXst::IdcDesc), QLatin1String("Level 2"));
    EXPECT_EQ(EditText(dlg, CDlgDocImpXst::IdcFolder), QLatin1String("/jobs/tower/Arch"));
    EXPECT_EQ(EditText(dlg, CDlgDocImpXst::IdcFileName), QLatin1String("A102.tif"));
    EXPECT_TRUE(dlg.GetChoiceButton(XstOtherName)->isChecked());
    EXPECT_FALSE(dlg.GetApplyToAll()->isEnabled());
}

TEST_F(DlgDocImpXstTest, EachChoiceButAnotherNameEndsWithOkAndMayApplyToAll)
{
    for (int choice : {int(XstOverwrite), int(XstUseExisting), int(XstDeleteDwg), int(XstCancel)}) {
        SCOPED_TRACE(choice);
        CDlgDocImpXst dlg(QStringLiteral("Level 2"), m_path);
        dlg.GetChoiceButton(choice)->setChecked(true);
        ASSERT_TRUE(dlg.GetApplyToAll()->isEnabled());
        dlg.GetApplyToAll()->setChecked(true);
        dlg.accept();
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        EXPECT_EQ(dlg.GetPath(), m_path);
        EXPECT_EQ(DocImpXstState().lastChoice, choice);
        EXPECT_TRUE(DocImpXstState().applyToAll);
        // The next question starts at the last choice; another name turns "handle all" off.
        CDlgDocImpXst next(QStringLiteral("Level 3"), m_path);
        EXPECT_TRUE(next.GetChoiceButton(choice)->isChecked());
        EXPECT_TRUE(next.GetApplyToAll()->isChecked());
        next.GetChoiceButton(XstOtherName)->setChecked(true);
        EXPECT_FALSE(next.GetApplyToAll()->isEnabled());
        EXPECT_FALSE(next.GetApplyToAll()->isChecked());
        EXPECT_FALSE(DocImpXstState().applyToAll);
        DocImpXstState() = RDocImpXstState();
    }
}

TEST_F(DlgDocImpXstTest, AnotherNameIsAskedForAndTheDialogStaysOpenWithoutOne)
{
    QStringList asked;
    QString answer;
    CDlgDocImpXst::SaveFileService() = [&](const QString& title, const QString& start, const QString& filter,
                                           QString& chosen) {
        asked << title << start << filter;
        chosen = answer;
        return !answer.isEmpty();
    };
    CDlgDocImpXst dlg(QStringLiteral("Level 2"), m_path);
    dlg.accept();
    EXPECT_EQ(asked, (QStringList{"Save Drawing \"Level 2\" as...", m_path, "Drawing File (*.tif)"}));
    EXPECT_EQ(dlg.result(), 0) << "still open";
    EXPECT_EQ(dlg.GetPath(), m_path);
    // A name without an extension takes the file's own.
    answer = QStringLiteral("/jobs/tower/Arch/A102-old");
    dlg.accept();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.GetPath(), QLatin1String("/jobs/tower/Arch/A102-old.tif"));
    EXPECT_EQ(DocImpXstState().lastChoice, int(XstOtherName));
    EXPECT_FALSE(DocImpXstState().applyToAll);
}
