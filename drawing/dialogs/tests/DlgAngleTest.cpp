// The angles and pitches dialog: the texts worked out from a measurement's points, the included
// angle across the positive X axis, the rings and labels painted, the copy from a label's menu
// and the message for a point without neighbours.
#include "drawing/dialogs/DlgAngle.h"

#include "foundation/ClipText.h"
#include "foundation/MsgBox.h"
#include "foundation/QtRect.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/SorbelDwg.h"
#include "model/records/Trace.h"
#include "platform/testing/TestEnv.h"

#include <QImage>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

const QString kDeg = QString(QChar(0x00B0));

double Rad(double degrees) { return degrees * M_PI / 180.0; }

std::unique_ptr<CSbvDoxTko> Tko(const std::vector<std::vector<POINT>>& groups, COLORREF colour = 0x0000FF, int width = 1)
{
    auto tko = std::make_unique<CSbvDoxTko>();
    CRTrace trace;
    trace.LineColor = colour;
    trace.LineWidth = width;
    tko->SetTrace(trace, nullptr);
    for (const auto& group : groups) {
        tko->NewItem();
        for (const POINT& p : group)
            tko->AddPt(p.x, p.y, false);
    }
    return tko;
}

void SaveShot(const QImage& shot, const QString& name)
{
    const QString dir = qEnvironmentVariable("VRNO_SCREENSHOT_DIR", vrnotest::TestRoot());
    EXPECT_TRUE(shot.save(dir + u'/' + name + QStringLiteral(".png")));
}

// Once the popup menu shows, its rows are read and the row of the command chosen (none: the
// menu is closed).
void ChooseInMenu(int command, QStringList& rows)
{
    vrnotest::WhenModalShows([command, &rows](QWidget* shown) {
        auto* menu = qobject_cast<QMenu*>(shown);
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            rows << a->text();
            if (a->data().toInt() == command)
                menu->setActiveAction(a);
        }
        if (command)
            QTest::keyClick(menu, Qt::Key_Return);
        else
            menu->close();
    });
}

// The dialog of one segment in that direction (degrees), shown at 300 x 300.
struct ROneSegment {
    CDlgAngle dlg;
    explicit ROneSegment(double degrees) : dlg(Rad(degrees), std::nullopt, 0, 2)
    {
        dlg.resize(300, 300);
        dlg.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        dlg.PlaceLabels();
    }
    QPoint Label() const { return ToQRect(dlg.GetEntry(0).textRect).center(); }
};

struct RShown {
    bool shown = false;
    bool twoSegments = false;
    std::array<QString, 3> display;
    std::array<double, 3> span{};
};

// Runs the dialog for the point and reads what it shows, then closes it.
RShown ShowFor(const CSbvDoxTko& tko, int number)
{
    CSorbelDwg dwg;
    RShown out;
    vrnotest::WhenModalShows([&out](QWidget* shown) {
        auto* dlg = qobject_cast<CDlgAngle*>(shown);
        ASSERT_NE(dlg, nullptr);
        out.shown = true;
        out.twoSegments = dlg->HasTwoSegments();
        for (int i = 0; i < (out.twoSegments ? 3 : 1); ++i) {
            out.display[size_t(i)] = dlg->GetEntry(i).display;
            out.span[size_t(i)] = dlg->GetEntry(i).span;
        }
        dlg->reject();
    });
    CDlgAngle::Show(dwg, tko, number, nullptr);
    return out;
}

TEST(DlgAngle, ShowsEachSegmentsDegreesWithAPitchBelow81DegreesAndTheIncludedAngle)
{
    struct RCase {
        const char* name;
        std::vector<POINT> points;
        int number;
        QString first;
        QString second;  // empty: one segment
        QString included;
    };
    const RCase cases[] = {
        // The end point of a line drawn left to right looks back along it.
        {"horizontal end", {{100, 200}, {400, 200}}, 1, "0.00" + kDeg + "  0.00/12.00", {}, {}},
        {"rising 45", {{100, 300}, {300, 100}}, 0, "45.00" + kDeg + "  12.00/12.00", {}, {}},
        {"6 in 12", {{100, 300}, {340, 180}}, 0, "26.57" + kDeg + "  6.00/12.00", {}, {}},
        {"steep", {{100, 300}, {110, 100}}, 0, "87.14" + kDeg, {}, {}},
        {"falling left", {{300, 100}, {100, 300}}, 0, "45.00" + kDeg + "  12.00/12.00", {}, {}},
        {"rectangle corner", {{100, 100}, {400, 100}, {400, 300}, {100, 300}}, 1, "90.00" + kDeg,
         "0.00" + kDeg + "  0.00/12.00", "90.00" + kDeg},
        {"obtuse", {{100, 300}, {300, 300}, {500, 100}}, 1, "45.00" + kDeg + "  12.00/12.00",
         "0.00" + kDeg + "  0.00/12.00", "135.00" + kDeg},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tko = Tko({c.points});
        const RShown shown = ShowFor(*tko, c.number);
        ASSERT_TRUE(shown.shown);
        EXPECT_EQ(shown.display[0], c.first);
        EXPECT_EQ(shown.twoSegments, !c.second.isEmpty());
        if (shown.twoSegments) {
            EXPECT_EQ(shown.display[1], c.second);
            EXPECT_EQ(shown.display[2], c.included);
        }
    }
}

TEST(DlgAngle, AnIncludedAngleAcrossThePositiveXAxisIsTheSmallOneAndItsArcPassesZero)
{
    // Directions of 350 and 20 degrees, either way round.
    for (const auto& [a, b] : {std::pair{-10.0, 20.0}, std::pair{20.0, -10.0}}) {
        CDlgAngle dlg(Rad(a), Rad(b), 0, 2);
        const CDlgAngle::REntry& included = dlg.GetEntry(2);
        EXPECT_EQ(included.degrees, QStringLiteral("30.00"));
        EXPECT_NEAR(included.arcStart, Rad(-10), 1e-9);
        EXPECT_NEAR(included.span, Rad(30), 1e-4);
        // Its middle points along the axis; the label goes to the other side of the centre.
        EXPECT_NEAR(std::remainder(included.direction, 2 * M_PI), Rad(5), 1e-4);
        EXPECT_EQ(included.quadrant, 0);
    }
    // 170 and -170 degrees: a 20-degree angle round the negative axis.
    CDlgAngle dlg(Rad(170), Rad(-170), 0, 2);
    EXPECT_EQ(dlg.GetEntry(2).degrees, QStringLiteral("20.00"));
    EXPECT_NEAR(dlg.GetEntry(2).arcStart, Rad(170), 1e-9);
    EXPECT_NEAR(dlg.GetEntry(2).direction, M_PI, 1e-4);
}

TEST(DlgAngle, TheArcOfASegmentRunsFromTheHorizontalInEachQuadrant)
{
    struct RCase {
        double direction;
        int quadrant;
        double start;
        double end;
        double shown;
    };
    const double pi = CDlgAngle::kPi;
    const RCase cases[] = {
        {Rad(30), 0, 0, Rad(30), Rad(30)},
        // With pi taken as 3.14159 a straight-up or straight-down segment lies just past the
        // quarter and its arc runs to the negative axis.
        {Rad(90), 1, Rad(90), pi, pi - Rad(90)},
        {Rad(89.9), 0, 0, Rad(89.9), Rad(89.9)},
        {Rad(120), 1, Rad(120), pi, pi - Rad(120)},
        {Rad(-60), 3, Rad(-60), 0, Rad(60)},
        {Rad(-89.9), 3, Rad(-89.9), 0, Rad(89.9)},
        {Rad(-90), 2, pi, Rad(-90), pi + Rad(-90)},
        {Rad(-150), 2, pi, Rad(-150), pi + Rad(-150)},
    };
    for (const RCase& c : cases) {
        CDlgAngle::REntry entry;
        const double shown = CDlgAngle::SetAngle(entry, c.direction);
        EXPECT_EQ(entry.quadrant, c.quadrant) << c.direction;
        EXPECT_DOUBLE_EQ(entry.arcStart, c.start);
        EXPECT_DOUBLE_EQ(entry.arcEnd, c.end);
        EXPECT_DOUBLE_EQ(shown, c.shown);
        // The ring covers the angle shown, whatever the quadrant.
        EXPECT_NEAR(entry.span, std::fabs(c.shown), 1e-12);
    }
}

TEST(DlgAngle, APointAloneInItsGroupGetsTheMessageAndNoDialog)
{
    const auto tko = Tko({{{100, 100}, {200, 100}}, {{500, 500}}});
    RMsgBoxRecorder boxes;
    CSorbelDwg dwg;
    bool opened = false;
    vrnotest::WhenModalShows([&opened](QWidget* shown) {
        opened = qobject_cast<CDlgAngle*>(shown) != nullptr;
        if (auto* dlg = qobject_cast<QDialog*>(shown))
            dlg->reject();
    });
    EXPECT_EQ(CDlgAngle::Show(dwg, *tko, 2, nullptr), 0);
    QTest::qWait(50);
    EXPECT_FALSE(opened);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("The selected point isn't connected to any other points")});
}

TEST(DlgAngle, PaintsTheRingsAxesAndSegmentsWithWhiteLinesShownBlue)
{
    // Segments at -60 and 150 degrees of a measurement drawn in white.
    CDlgAngle dlg(Rad(-60), Rad(150), 0xFFFFFF, 1);
    EXPECT_EQ(dlg.GetLineColour(), COLORREF(0xFF0000));
    EXPECT_EQ(dlg.GetPenWidth(), 2);
    dlg.resize(300, 300);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const QImage shot = dlg.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(300, 300));
    // Rings 25 pixels wide from radius 138 inwards.
    const int cx = 150, cy = 150;
    const auto at = [&](double degrees, int r) {
        return shot.pixelColor(cx + int(std::lround(std::cos(Rad(degrees)) * r)),
                               cy - int(std::lround(std::sin(Rad(degrees)) * r)));
    };
    // The first segment's ring from -60 to 0, the second's from 150 to 180, the included
    // angle's from 150 round to 300.
    EXPECT_EQ(at(-30, 125), QColor(0xAA, 0xAA, 0xFF));
    EXPECT_EQ(at(165, 100), QColor(0xEA, 0xAA, 0xFF));
    EXPECT_EQ(at(225, 75), QColor(0xAA, 0xFF, 0xAA));
    EXPECT_EQ(at(30, 125), QColor(Qt::white));
    EXPECT_EQ(at(100, 100), QColor(Qt::white));
    EXPECT_EQ(at(20, 75), QColor(Qt::white));
    // Axes in black, the segments in blue.
    EXPECT_EQ(shot.pixelColor(cx, 5), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(295, cy), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(180, 202), QColor(Qt::blue));
    // Labels within the client area, 4 pixels in; the included angle's on the side away from
    // its arc (above and right of the centre).
    for (int i = 0; i < 3; ++i) {
        const RECT r = dlg.GetEntry(i).textRect;
        EXPECT_GE(r.left, 4);
        EXPECT_GE(r.top, 4);
        EXPECT_LE(r.right, 296);
        EXPECT_LE(r.bottom, 296);
    }
    EXPECT_LE(dlg.GetEntry(2).textRect.bottom, cy);
    EXPECT_GE(dlg.GetEntry(2).textRect.left, cx);
    EXPECT_EQ(dlg.GetEntry(0).display, "60.00" + kDeg + "  20.78/12.00");
    EXPECT_EQ(dlg.GetEntry(1).display, "30.00" + kDeg + "  6.93/12.00");
    EXPECT_EQ(dlg.GetEntry(2).display, "150.00" + kDeg);
    SaveShot(shot, QStringLiteral("dlg-angle"));
}

TEST(DlgAngle, ARightClickOnALabelCopiesItsAngleOrPitchAndElsewhereExplains)
{
    ROneSegment w(45);
    CDlgAngle& dlg = w.dlg;
    const QPoint label = w.Label();
    ASSERT_EQ(dlg.LabelAt(label), 0);

    struct RCase {
        int command;
        QString copied;
    };
    for (const RCase& c : {RCase{100, QStringLiteral("45.00")}, RCase{101, QStringLiteral("12.00")}}) {
        SetClipboardText(QStringLiteral("before"));
        QStringList rows;
        ChooseInMenu(c.command, rows);
        QTest::mouseClick(&dlg, Qt::RightButton, {}, label);
        QString text;
        ASSERT_TRUE(QTest::qWaitFor([&] { return GetClipboardText(text) && text == c.copied; }, 2000)) << qPrintable(text);
        EXPECT_EQ(rows, (QStringList{QStringLiteral("Copy Angle (45.00)"), QStringLiteral("Copy Pitch (12.00)")}));
    }

    RMsgBoxRecorder boxes;
    QTest::mouseClick(&dlg, Qt::RightButton, {}, QPoint(150, 290));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("To copy an angle to the clipboard,right-click on the text")});
}

TEST(DlgAngle, ASteepLabelOffersTheAngleAlone)
{
    ROneSegment w(85);
    QStringList rows;
    ChooseInMenu(0, rows);
    QTest::mouseClick(&w.dlg, Qt::RightButton, {}, w.Label());
    EXPECT_EQ(rows, QStringList{QStringLiteral("Copy Angle (85.00)")});
}

}  // namespace
