// Element properties in property streams: an element tree described in brace text builds the
// same tree as code, each kind takes its own properties, and fonts read and write.
#include "foundation/Font.h"
#include "foundation/StrmTxt.h"
#include "guikit/GuiChkBox.h"
#include "guikit/GuiCombo.h"
#include "guikit/GuiContVSB.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiSlider.h"
#include "guikit/GuiSmart.h"

#include <QFont>

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads elements and fonts from brace text and compares them with objects set up in code.
// BuildText puts a stream on its outermost object, Build turns that object and the ones inside it
// into elements, and Describe writes a tree out as text so that two trees can be compared as
// strings. The other tests call ReadProps directly to pin down single properties, skipping and
// errors. In either case Next() must have moved the stream onto the object before its contents are
// read.
class TestSmart : public CRGuiSmart {
public:
    // Stubs are enough, as the tests only read properties into this element and describe it.
    bool StoreText(const QString&, QString&) override { return true; }
    int GetMaxLength() override { return 0; }
    bool LoadText(int) override { return false; }
    void ShowChoices(bool) override {}
    void TakeChoice(int) override {}
};

// Builds an element of the kind the current object names; a container's inner objects are its
// children, everything else the element's properties.
std::unique_ptr<CRGui> Build(CRStrmIn& in)
{
    // Taken first, because the stream's current name changes as soon as the contents are read.
    const QString kind = in.GetName();
    std::unique_ptr<CRGui> element;
    if (kind == "Edit")
        element = std::make_unique<CRGuiEditDSrc>();
    else if (kind == "Smart")
        element = std::make_unique<TestSmart>();
    else if (kind == "Combo")
        element = std::make_unique<CRGuiComboDSrc>();
    else if (kind == "ChkBox")
        element = std::make_unique<CRGuiChkBoxDSrc>(-1);
    else if (kind == "Slider")
        element = std::make_unique<CRGuiSliderDSrc>();
    else if (kind == "ContVSB")
        element = std::make_unique<CRGuiContVSB>();
    // An unknown kind is left unread and gives null, which the calling level does not add as a
    // child.
    if (!element) {
        in.LeaveLevels(-1);
        return nullptr;
    }
    // A leaf hands its whole object to ReadProps. A container cannot, since its children stand
    // among its properties, so the loop below takes them one at a time.
    if (!element->IsContainer()) {
        element->ReadProps(in);
        return element;
    }
    auto* cont = static_cast<CRGuiCont*>(element.get());
    // Next() ends the loop at the container's own closing brace; a nested Build has by then used
    // up the child's object.
    while (in.Next()) {
        // Font is the one object that is a property and not a child. Without this exception Build
        // would find no such kind and the container's font would be lost.
        if (in.IsObject() && in.GetName() != "Font") {
            if (auto child = Build(in))
                cont->AddChild(std::move(child));
        } else if (!cont->ReadProp(in) && in.IsObject()) {
            // Only a Font object that ReadProp refused gets here; a plain value has no contents to
            // step out of.
            in.LeaveLevels(-1);
        }
    }
    return element;
}

// Gives one line for each element, indented by two spaces a level, with children in their order.
// The font is written by its values, as two equal trees hold different font objects. A field left
// out here is not compared, so a new property needs an entry of its own.
std::string Describe(const CRGui& e, int depth = 0)
{
    std::string out(size_t(depth) * 2, ' ');
    out += e.m_strType.toStdString() + " j" + std::to_string(e.m_nJustify) + " ro" + std::to_string(e.m_bReadOnly) +
           " c" + std::to_string(e.m_clrText) + " f'" + e.m_strDSrcFld.toStdString() + "'";
    if (e.m_pFont)
        out += " font " + e.m_pFont->m_strFace.toStdString() + "/" + std::to_string(e.m_pFont->m_dPointSize) + "/" +
               std::to_string(e.m_pFont->m_bBold);
    if (const auto* edit = dynamic_cast<const CRGuiEdit*>(&e))
        out += " big" + std::to_string(edit->m_bBigWarn);
    if (const auto* smart = dynamic_cast<const CRGuiSmart*>(&e))
        out += " rows" + std::to_string(smart->m_nMaxRows) + " recs" + std::to_string(smart->m_nMaxRecs);
    if (const auto* combo = dynamic_cast<const CRGuiCombo*>(&e))
        out += " rows" + std::to_string(combo->m_nMaxRows);
    out += "\n";
    if (e.IsContainer()) {
        const auto& cont = static_cast<const CRGuiCont&>(e);
        for (int i = 0; i < cont.GetCount(); ++i)
            out += Describe(*cont.GetChild(i), depth + 1);
    }
    return out;
}

std::unique_ptr<CRGui> BuildText(const char* text)
{
    CRStrmStrIn in(text);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and this function
    // has to return an element.
    EXPECT_TRUE(in.Next());
    EXPECT_TRUE(in.IsObject());
    auto element = Build(in);
    EXPECT_EQ(in.HasErrors(), 0) << in.GetErrorText(0).toStdString();
    return element;
}

}  // namespace

TEST(GuiProps, ATreeDescribedInAStreamIsTheTreeBuiltInCode)
{
    const auto read = BuildText(
        "ContVSB {\n"
        "  Edit { DSrcFld(\"Name\") Justify(\"Right\") BigWarn(1) }\n"
        "  Combo { DSrcFld(\"Kind\") MaxRows(10) ReadOnly(1) }\n"
        "  ChkBox { Justify(\"centre\") Color(255) }\n"
        "  Slider { Font { Face(\"Arial\") PtSize(10.5) Bold(1) Italic(0) Underline(0) Rotate(0) } }\n"
        "  Smart { MaxRows(4) MaxRecs(50) Justify(L) }\n"
        "}\n");
    ASSERT_NE(read, nullptr);

    CRGuiContVSB code;
    auto* edit = code.AddNew<CRGuiEditDSrc>();
    edit->m_strDSrcFld = "Name";
    edit->m_nJustify = JUSTIFY_RIGHT;
    edit->m_bBigWarn = 1;
    auto* combo = code.AddNew<CRGuiComboDSrc>();
    combo->m_strDSrcFld = "Kind";
    combo->m_nMaxRows = 10;
    combo->m_bReadOnly = 1;
    auto* check = code.AddNew<CRGuiChkBoxDSrc>(-1);
    check->m_nJustify = JUSTIFY_CENTER;
    // A COLORREF keeps red in its lowest byte, so Color(255) in the text is pure red.
    check->m_clrText = RGB(255, 0, 0);
    auto* slider = code.AddNew<CRGuiSliderDSrc>();
    slider->SetFont(std::make_unique<CRFont>("Arial", 10.5, true, false, false));
    // Justify is not set here: the text's unquoted L has to match the element's default.
    auto* smart = code.AddNew<TestSmart>();
    smart->m_nMaxRows = 4;
    smart->m_nMaxRecs = 50;

    EXPECT_EQ(Describe(*read), Describe(code));
}

TEST(GuiProps, JustifyLooksAtTheFirstCharacterOnly)
{
    const struct {
        const char* value;
        int justify;
    } cases[] = {{"Right", JUSTIFY_RIGHT}, {"right", JUSTIFY_RIGHT}, {"centre", JUSTIFY_CENTER},
                 {"Center", JUSTIFY_CENTER}, {"left", JUSTIFY_LEFT}, {"X", JUSTIFY_CENTER}, {"", JUSTIFY_CENTER}};
    for (const auto& c : cases) {
        CRGuiEditDSrc edit;
        edit.m_nJustify = JUSTIFY_CENTER;  // what an unknown first character leaves
        const QByteArray text = "Edit { Justify(\"" + QByteArray(c.value) + "\") }";
        CRStrmStrIn in(text);
        ASSERT_TRUE(in.Next());
        edit.ReadProps(in);
        EXPECT_EQ(edit.m_nJustify, c.justify) << c.value;
    }
}

TEST(GuiProps, UnknownPropertiesAndObjectsAreSkippedWhole)
{
    CRGuiEditDSrc edit;
    // Extra holds a further object and a value after it, so skipping must count levels and not
    // stop at the first closing brace. BigWarn and Justify behind it show that reading goes on in
    // the right place.
    CRStrmStrIn in("Edit { Name(\"x\") Extra { Deep { A(1) } B(2) } BigWarn(1) Justify(\"R\") } After(3)");
    ASSERT_TRUE(in.Next());
    edit.ReadProps(in);
    EXPECT_EQ(edit.m_bBigWarn, 1);
    EXPECT_EQ(edit.m_nJustify, JUSTIFY_RIGHT);
    EXPECT_EQ(in.HasErrors(), 0);
    // ReadProps must stop exactly at the closing brace of Edit, so that the next step finds After.
    ASSERT_TRUE(in.Next());
    EXPECT_EQ(in.GetName(), "After");
}

TEST(GuiProps, AFontObjectReplacesTheFontTheElementHad)
{
    CRGuiEditDSrc edit;
    edit.SetFont(std::make_unique<CRFont>("Tahoma", 8.0, false, false, false));
    // Stands for a font already entered in the root's table. If the number survived the reading,
    // it would still point to the old font's entry.
    edit.m_nFont = 3;
    CRStrmStrIn in("Edit { Font { Face(\"Courier New\") PtSize(12) } }");
    ASSERT_TRUE(in.Next());
    edit.ReadProps(in);
    ASSERT_NE(edit.m_pFont, nullptr);
    EXPECT_EQ(edit.m_pFont->m_strFace, "Courier New");
    EXPECT_EQ(edit.m_pFont->m_dPointSize, 12.0);
    EXPECT_EQ(edit.m_nFont, -1);  // entered into its root's table again on first use
}

TEST(GuiProps, AFontWrittenAndReadBackIsEqualWithTheSizeToTwoDecimals)
{
    CRFont font("Times New Roman", 10.256, true, true, false);
    font.SetRotation(90);
    CRStrmStrOut out;
    out.BeginObject("Font");
    font.WriteProps(out);
    out.EndObject();
    // One bracket for each property: face, size, bold, italic, underline and rotation.
    EXPECT_EQ(out.GetBuffer().count("("), 6);
    CRStrmStrIn in(out.GetBuffer());
    ASSERT_TRUE(in.Next());
    CRFont back;
    back.ReadProps(in);
    EXPECT_EQ(in.HasErrors(), 0);
    // The size 10.256 is written as 10.26, so the font read back equals this one and no longer the
    // one it was written from.
    CRFont rounded("Times New Roman", 10.26, true, true, false);
    rounded.SetRotation(90);
    EXPECT_TRUE(back.Equal(rounded));
    EXPECT_FALSE(back.Equal(font));
}

TEST(GuiProps, AFontWithoutFaceOrSizeLeavesAFatalError)
{
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"Font { PtSize(9) }", "No Font Face specified"},
        {"Font { Face(\"Arial\") }", "No Font PtSize specified"},
    };
    for (const auto& c : cases) {
        CRStrmStrIn in(c.text);
        ASSERT_TRUE(in.Next());
        CRFont font;
        font.ReadProps(in);
        // ASSERT guards the lines below, which take the text of the first error.
        ASSERT_GE(in.HasErrors(), 1) << c.text;
        EXPECT_TRUE(in.GetErrorText(0).contains(c.error)) << in.GetErrorText(0).toStdString();
        EXPECT_TRUE(in.IsStopped());
    }
}

TEST(GuiProps, FontsTurnOnlyByQuarterTurnsAndPlaceTheirTextByRotation)
{
    CRFont font("Arial", 9.0, false, false, false);
    // 45 is no quarter turn, so the call leaves the rotation at 0.
    font.SetRotation(45);
    EXPECT_EQ(font.m_nRotation, 0);
    // Rotation runs clockwise, while the escapement counts tenths of a degree the other way: 90
    // gives -900, and 270 gives 900 with an angle of -90. The box belongs to a text 30 wide and 10
    // high placed at 10, 20; at 90 it reaches 10 to the left and 30 down, hence 0, 20, 10, 50. The
    // origin moves round the corners of the 100 by 50 rectangle, from top left over top right and
    // bottom right to bottom left.
    const struct {
        int rotation;
        int escapement;
        double angle;
        RECT box;
        POINT origin;
    } cases[] = {
        {0, 0, 0.0, {10, 20, 40, 30}, {0, 0}},
        {90, -900, 90.0, {0, 20, 10, 50}, {100, 0}},
        {180, 1800, 180.0, {-20, 10, 10, 20}, {100, 50}},
        {270, 900, -90.0, {10, -10, 20, 20}, {0, 50}},
    };
    for (const auto& c : cases) {
        font.SetRotation(c.rotation);
        EXPECT_EQ(font.GetEscapement(), c.escapement);
        EXPECT_DOUBLE_EQ(font.GetAngle(), c.angle);
        EXPECT_EQ(font.GetTextRect(10, 20, 30, 10), c.box) << c.rotation;
        EXPECT_EQ(font.GetTextOrigin(RECT{0, 0, 100, 50}), c.origin) << c.rotation;
    }
    // Half of an odd size is rounded up: 11 by 5 reaches 6 and 3 to each side of the centre, which
    // makes a box of 12 by 6. A quarter turn swaps the two.
    EXPECT_EQ(GetCenteredTextRect(0, 50, 50, 11, 5), (RECT{44, 47, 56, 53}));
    EXPECT_EQ(GetCenteredTextRect(90, 50, 50, 11, 5), (RECT{47, 44, 53, 56}));
    // A point is 1/72 inch, so 9 points at 96 dots per inch are 9 * 96 / 72 = 12 pixels. The font
    // is still turned by 270 here, which does not affect its size.
    EXPECT_EQ(font.GetPixelSize(96), 12);
    EXPECT_EQ(MakeLogFont("Arial", 9.0, 96, true, false, false).pixelSize(), 12);
    // A face name of 40 characters is cut to 30.
    EXPECT_EQ(MakeLogFont(QString(40, QLatin1Char('x')), 9.0, 96, false, false, false).family().size(), 30);
}
