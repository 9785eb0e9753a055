// The questions asked before a pattern is searched: a pattern almost all white, and one of
// half a square inch or more; No keeps the pattern from the search.
#include "search/mgr/DlgPSrchPat.h"

#include "foundation/MsgBox.h"
#include "model/search/PSrchBitmap.h"

#include <gtest/gtest.h>

namespace {

// A width × height mask with `black` pixels set in its first rows.
CPSrchBitmap Mask(int width, int height, int black)
{
    CPSrchBitmap mask;
    mask.Resize(width, height);
    // Pixels fill row by row, so Mask(50, 50, 100) blackens rows 0 and 1 and is 96% white. The
    // count must not exceed width × height, or SetOn is given rows below the mask.
    for (int i = 0; i < black; ++i)
        mask.SetOn(i % width, i / width);
    return mask;
}

}  // namespace

TEST(PSrchPatternSize, AlmostWhiteOrLargePatternsAskAndNoStopsTheSearch)
{
    // Answers are queued in the order the questions come, and asked lists the expected texts in
    // that same order; both stay empty where no box may appear.
    struct RCase {
        const char* what;
        CPSrchBitmap mask;
        int dpi;
        std::vector<int> answers;
        bool goAhead;
        QStringList asked;
    };
    const QString white96 = QStringLiteral("The pattern you've chosen is 96.0% white.\nSearching will take a long time and is\n"
                                           "unlikely to produce good results.\n\nAre you sure you want to use this pattern?");
    const QString large = QStringLiteral("The pattern you've chosen is 0.71\"W x 0.71\"H.\nSearching for a pattern this large  "
                                         "will take a long\ntime and is unlikely to produce good results.\n\n"
                                         "Are you sure you want to use this pattern?");
    // The cases sit on both sides of the two limits. 82 black of 1600 pixels is 94.875% white and
    // asks nothing; 20 of 400 is 95.0% and asks. At 100 dpi, 70 × 71 pixels cover 0.497 square
    // inches and pass, while 50 × 100 cover exactly 0.5 and ask. The size cases are about half
    // black to keep the white question out, and the last case shows that white is asked before
    // size.
    const std::vector<RCase> cases{
        {"a quarter black, small", Mask(40, 40, 400), 300, {}, true, {}},
        {"94.9% white", Mask(40, 40, 82), 300, {}, true, {}},
        {"exactly 95.0% white, No", Mask(20, 20, 20), 300, {IDNO}, false,
         {QStringLiteral("The pattern you've chosen is 95.0% white.\nSearching will take a long time and is\n"
                         "unlikely to produce good results.\n\nAre you sure you want to use this pattern?")}},
        {"exactly half a square inch, No", Mask(50, 100, 2500), 100, {IDNO}, false,
         {QStringLiteral("The pattern you've chosen is 0.50\"W x 1.00\"H.\nSearching for a pattern this large  "
                         "will take a long\ntime and is unlikely to produce good results.\n\n"
                         "Are you sure you want to use this pattern?")}},
        {"96% white, No", Mask(50, 50, 100), 300, {IDNO}, false, {white96}},
        {"96% white, Yes", Mask(50, 50, 100), 300, {IDYES}, true, {white96}},
        {"half a square inch, No", Mask(71, 71, 2521), 100, {IDNO}, false, {large}},
        {"just under half a square inch", Mask(70, 71, 2485), 100, {}, true, {}},
        {"both, Yes then No", Mask(71, 71, 100), 100, {IDYES, IDNO}, false,
         {QStringLiteral("The pattern you've chosen is 98.0% white.\nSearching will take a long time and is\n"
                         "unlikely to produce good results.\n\nAre you sure you want to use this pattern?"),
          large}},
    };
    for (const RCase& c : cases) {
        // A new recorder for each case keeps the answers and texts of one case out of the next.
        RMsgBoxRecorder boxes;
        for (int answer : c.answers)
            boxes.QueueAnswer(answer);
        EXPECT_EQ(ConfirmPatternSize(c.mask, c.dpi, c.dpi), c.goAhead) << c.what;
        // Comparing the whole list also catches a surplus question or a wrong order.
        EXPECT_EQ(boxes.Texts(), c.asked) << c.what;
        // Every question defaults to No.
        for (const auto& request : boxes.Requests())
            EXPECT_TRUE(request.type & MB_DEFBUTTON2) << c.what;
    }
}
