// The font editor: the font shown in its controls, live changes, the two refusals of OK and the
// preview's text placed at its rotation.
#include "drawing/dialogs/DlgFontEdit.h"
#include "drawing/dialogs/WndFontPrvw.h"
#include "foundation/MsgBox.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Holds a dialog already on screen with its controls looked up by object name. findChild gives
// null when a name is missing, so a test has to check the pointers before it uses them.
struct RFontDlg {
    CDlgFontEdit dlg;
    QLineEdit* face = nullptr;
    QListWidget* faces = nullptr;
    QLineEdit* size = nullptr;
    QListWidget* sizes = nullptr;

    explicit RFontDlg(const CRFont& font)
    {
        dlg.SetFont(font);
        dlg.show();
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        face = dlg.findChild<QLineEdit*>(QStringLiteral("1317"));
        faces = dlg.findChild<QListWidget*>(QStringLiteral("1317List"));
        size = dlg.findChild<QLineEdit*>(QStringLiteral("1318"));
        sizes = dlg.findChild<QListWidget*>(QStringLiteral("1318List"));
    }
    // Sends real key presses, so the dialog reacts as it does to a user. The selection makes the
    // first key replace the old size instead of adding to it.
    void TypeSize(const QString& text)
    {
        size->setFocus();
        size->selectAll();
        QTest::keyClicks(size, text);
    }
};

QString SomeFamily()
{
    const QStringList families = QFontDatabase::families();
    return families.isEmpty() ? QString() : families.front();
}

TEST(DlgFontEdit, ShowsTheFontAndTakesChangesAsTheyAreMade)
{
    CRFont font(SomeFamily(), 10.5, true, false, false);
    // 180 must show as a chosen radio button and come back unchanged after OK, although the user
    // is not offered a rotation here.
    font.SetRotation(180);
    RFontDlg d(font);
    ASSERT_TRUE(d.face && d.faces && d.size && d.sizes);
    EXPECT_EQ(d.dlg.windowTitle(), QStringLiteral("Edit Font"));
    ASSERT_NE(d.faces->currentItem(), nullptr);
    EXPECT_EQ(d.faces->currentItem()->text(), font.m_strFace);
    // A fractional size shows in the field, no list row chosen.
    EXPECT_EQ(d.size->text(), QStringLiteral("10.5"));
    EXPECT_EQ(d.sizes->currentItem(), nullptr);
    EXPECT_TRUE(d.dlg.findChild<QCheckBox*>(QStringLiteral("1319"))->isChecked());
    EXPECT_TRUE(d.dlg.findChild<QRadioButton*>(QStringLiteral("1324"))->isChecked());
    // Rotation stays as it is unless the caller offers it.
    EXPECT_FALSE(d.dlg.findChild<QRadioButton*>(QStringLiteral("1323"))->isEnabled());

    // A typed size reaches GetFont at once, before OK, and leaves the list without a current row.
    d.TypeSize(QStringLiteral("11"));
    EXPECT_EQ(d.size->text(), QStringLiteral("11"));
    EXPECT_EQ(d.sizes->currentItem(), nullptr);
    EXPECT_DOUBLE_EQ(d.dlg.GetFont().m_dPointSize, 11.0);
    // Not a number while typing: the last size stays.
    d.size->end(false);
    // With the cursor at the end the key is appended, giving 11x, which does not parse as a
    // number.
    QTest::keyClicks(d.size, QStringLiteral("x"));
    EXPECT_EQ(d.size->text(), QStringLiteral("11x"));
    EXPECT_DOUBLE_EQ(d.dlg.GetFont().m_dPointSize, 11.0);
    // Rows count from 0, so row 3 is the fourth size. Choosing it writes both the field and the
    // font.
    d.sizes->setCurrentRow(3);
    EXPECT_EQ(d.size->text(), QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(d.dlg.GetFont().m_dPointSize, 12.0);
    auto* italic = d.dlg.findChild<QCheckBox*>(QStringLiteral("1320"));
    // The click lands near the left edge, on the box itself. The default centre can miss a check
    // box that is wider than its text.
    QTest::mouseClick(italic, Qt::LeftButton, {}, QPoint(8, italic->height() / 2));
    EXPECT_EQ(d.dlg.GetFont().m_bItalic, 1);

    d.dlg.accept();
    EXPECT_EQ(d.dlg.result(), QDialog::Accepted);
    EXPECT_EQ(d.dlg.GetFont().m_strFace, font.m_strFace);
    EXPECT_EQ(d.dlg.GetFont().m_nRotation, 180);
}

TEST(DlgFontEdit, OkRefusesATypedFaceAndSizesOutOfRange)
{
    RMsgBoxRecorder boxes;
    RFontDlg d(CRFont(SomeFamily(), 9, false, false, false));
    // A name typed, even of an installed face, is no choice from the list.
    d.face->selectAll();
    QTest::keyClicks(d.face, SomeFamily());
    d.dlg.accept();
    // A refused OK leaves the dialog open.
    EXPECT_TRUE(d.dlg.isVisible());
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("You must select a valid font name")});
    // Choosing a row makes the face valid again, so the cases below can fail only on the size.
    d.faces->setCurrentRow(0);

    // The limits 1 and 200 are themselves accepted. 0.5 and 201 lie just outside them, and 1x is
    // no number.
    const struct {
        const char* size;
        bool accepted;
    } cases[] = {{"0.5", false}, {"201", false}, {"1x", false}, {"1", true}, {"200", true}};
    for (const auto& c : cases) {
        boxes.Clear();
        // An accepted case closes the dialog, so it is shown again before the next one.
        d.dlg.show();
        d.TypeSize(QString::fromLatin1(c.size));
        d.dlg.accept();
        EXPECT_EQ(d.dlg.isVisible(), !c.accepted) << c.size;
        // value(0) gives an empty string for an empty list, so an accepted size also proves that
        // no message appeared.
        EXPECT_EQ(boxes.Texts().value(0), c.accepted ? QString() : QStringLiteral("Invalid font point size")) << c.size;
    }
    EXPECT_DOUBLE_EQ(d.dlg.GetFont().m_dPointSize, 200.0);
}

TEST(DlgFontEdit, AFaceTheSystemStandsInForIsChosenUnderItsOwnName)
{
    // "Arial" resolves to its metric-compatible free face on this system.
    const QString standIn = QFontInfo(QFont(QStringLiteral("Arial"))).family();
    ASSERT_FALSE(standIn.isEmpty());
    if (!QFontDatabase::families().contains(standIn))
        GTEST_SKIP() << "no face stands in for Arial";
    RFontDlg d(CRFont(QStringLiteral("Arial"), 9, false, false, false));
    ASSERT_NE(d.faces->currentItem(), nullptr);
    // The list must show the name the font asks for, not the family it resolves to. Otherwise OK
    // would silently replace Arial in the drawing's font.
    EXPECT_EQ(d.faces->currentItem()->text(), QStringLiteral("Arial"));
    d.dlg.accept();
    EXPECT_EQ(d.dlg.result(), QDialog::Accepted);
    EXPECT_EQ(d.dlg.GetFont().m_strFace, QStringLiteral("Arial"));
}

TEST(WndFontPrvw, TheSampleIsCentredAtEachRotation)
{
    const QPoint centre(100, 50);
    const QSize text(41, 11);
    // Half of 41 by 11 in whole numbers is 20 by 5. At 0 the start is 100 - 20, 50 - 5, which is
    // (80, 45). At 90 the text runs down, so the start is 100 + 5, 50 - 20, which is (105, 30).
    const struct {
        int rotation;
        QPoint start;
    } cases[] = {{0, {80, 45}}, {90, {105, 30}}, {180, {120, 55}}, {270, {95, 70}}};
    for (const auto& c : cases)
        EXPECT_EQ(CWndFontPrvw::TextStart(c.rotation, centre, text), c.start) << c.rotation;

    // Painted: the background colour at the edges, the text colour near the centre.
    CWndFontPrvw preview;
    CRFont font(SomeFamily(), 20, true, false, false);
    font.SetRotation(90);
    // The preview reads the font through this pointer while painting, so the font must live until
    // the grab.
    preview.m_pFont = &font;
    preview.m_crBack = RGB(255, 255, 0);
    preview.m_crText = RGB(0, 0, 255);
    preview.m_strText = QStringLiteral("MMMM");
    preview.resize(200, 200);
    const QImage shot = preview.grab().toImage();
    EXPECT_EQ(shot.pixel(10, 10) & 0xFFFFFF, 0xFFFF00u);
    int blue = 0;
    // The bounds start inside out, so the first blue pixel found pulls them in.
    int left = 200, right = 0, top = 200, bottom = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            // Only pure blue counts. Smoothed edge pixels are mixed with the background and are
            // skipped.
            if ((shot.pixel(x, y) & 0xFFFFFF) == 0x0000FF) {
                ++blue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Without any blue pixel the bounds would stay inside out and the checks below would mean
    // nothing.
    ASSERT_GT(blue, 20);
    // Turned: the text runs down the preview, taller than wide, about its centre.
    EXPECT_GT(bottom - top, right - left);
    // The ink of the letters does not fill the line height evenly, hence the tolerance of 12
    // pixels.
    EXPECT_NEAR((top + bottom) / 2, 100, 12);
    EXPECT_NEAR((left + right) / 2, 100, 12);
}

}  // namespace
