// Counted strings, GUID texts, variant coercions and the thread's error object.
#include "platform/com/ComIfc.h"

#include <gtest/gtest.h>

#include <thread>

// Exercises the shared COM helpers from the caller's side: values must survive a round trip,
// malformed input must be refused and copies must be independent. Strings and variants allocated
// here are released by hand, so a new case that allocates needs its own cleanup. The last test
// follows an error object from its creation through the thread's slot and back.
TEST(ComTypes, StringsCarryTheirLengthAndANullStringIsEmpty)
{
    // The zero inside makes this 11 characters long; code that stopped at the first zero would see
    // 6.
    const QString text = QStringLiteral("Slab \u00e9\0tail");
    BSTR s = BstrFromQString(text);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), UINT(text.size()));
    EXPECT_EQ(s[text.size()], 0);
    EXPECT_EQ(QStringFromBstr(s), text);
    SysFreeString(s);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_TRUE(QStringFromBstr(nullptr).isEmpty());
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
}

TEST(ComTypes, GuidTextsRoundTripAndMalformedOnesAreRefused)
{
    const auto guid = GuidFromText(u"{dcd128e3-7f8b-4a8e-9412-ee2d7dc6a473}");
    ASSERT_TRUE(guid);
    EXPECT_EQ(guid->Data1, 0xDCD128E3u);
    EXPECT_EQ(guid->Data4[7], 0x73);
    EXPECT_EQ(GuidToText(*guid), QStringLiteral("{DCD128E3-7F8B-4A8E-9412-EE2D7DC6A473}"));
    EXPECT_EQ(GuidFromText(u"DCD128E3-7F8B-4A8E-9412-EE2D7DC6A473"), guid);
    // In order: empty, one digit short, an underscore for a hyphen, and a letter that is not
    // hexadecimal. The last two have the full length, so they reach the character checks.
    for (const char16_t* bad : {u"", u"{DCD128E3-7F8B-4A8E-9412-EE2D7DC6A47}", u"{DCD128E3-7F8B-4A8E-9412_EE2D7DC6A473}",
                                u"{DCD128E3-7F8B-4A8E-9412-EE2D7DC6A47G}"})
        EXPECT_FALSE(GuidFromText(bad)) << QString::fromUtf16(bad).toStdString();
}

TEST(ComTypes, VariantsCoerceBetweenNumbersTextsAndReferences)
{
    struct Case {
        VARIANT from;
        VARTYPE to;
        HRESULT hr;
        double number;
    };
    short shortRef = 7;
    VARIANT i2, r8, boolean, text, ref, big, word;
    for (VARIANT* v : {&i2, &r8, &boolean, &text, &ref, &big, &word})
        VariantInit(v);
    i2.vt = VT_I2;
    i2.iVal = -3;
    r8.vt = VT_R8;
    r8.dblVal = 2.6;
    boolean.vt = VT_BOOL;
    boolean.boolVal = VARIANT_TRUE;
    text.vt = VT_BSTR;
    text.bstrVal = BstrFromQString(QStringLiteral(" 12.5 "));
    ref.vt = VT_I2 | VT_BYREF;
    ref.piVal = &shortRef;
    big.vt = VT_R8;
    big.dblVal = 40000;
    word.vt = VT_BSTR;
    word.bstrVal = BstrFromQString(QStringLiteral("ten"));
    // The cases hold bitwise copies, so the text cases share their strings with text and word.
    // Only those originals are cleared at the end. The expected 3 is 2.6 rounded, -1 is
    // VARIANT_TRUE as a number, and 40000 is beyond the 32767 of VT_I2.
    const Case cases[] = {
        {i2, VT_R8, S_OK, -3}, {r8, VT_I4, S_OK, 3}, {boolean, VT_I2, S_OK, -1}, {text, VT_R8, S_OK, 12.5},
        {ref, VT_I4, S_OK, 7}, {big, VT_I2, DISP_E_TYPEMISMATCH, 0}, {word, VT_I2, DISP_E_TYPEMISMATCH, 0},
    };
    for (const Case& c : cases) {
        VARIANT out;
        VariantInit(&out);
        EXPECT_EQ(VariantChangeType(&out, &c.from, 0, c.to), c.hr);
        if (c.hr == S_OK) {
            EXPECT_EQ(out.vt, c.to);
            // Reads the union member that belongs to the target type. These targets are all
            // numeric, so out owns nothing that needs clearing.
            const double got = c.to == VT_R8 ? out.dblVal : c.to == VT_I4 ? out.lVal : out.iVal;
            EXPECT_DOUBLE_EQ(got, c.number);
        }
    }
    VARIANT asText;
    VariantInit(&asText);
    ASSERT_EQ(VariantChangeType(&asText, &r8, 0, VT_BSTR), S_OK);
    EXPECT_EQ(QStringFromBstr(asText.bstrVal), QStringLiteral("2.6"));
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
    // Different pointers show a deep copy; a shared string would be freed twice by the loop below.
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    for (VARIANT* v : {&asText, &copy, &text, &word})
        VariantClear(v);
    EXPECT_EQ(text.vt, VT_EMPTY);
}

TEST(ComTypes, TheErrorObjectBelongsToTheThreadAndIsHandedOverOnce)
{
    ICreateErrorInfo* create = nullptr;
    ASSERT_EQ(CreateErrorInfo(&create), S_OK);
    std::u16string text = u"Internal application error.";
    create->SetDescription(text.data());
    create->SetGUID(IID_IDispatch);
    IErrorInfo* info = nullptr;
    ASSERT_EQ(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
    create->Release();
    SetErrorInfo(0, info);
    // With both of the test's references gone, the object lives on only if the thread's slot holds
    // one of its own.
    info->Release();
    // Another thread sees none.
    HRESULT other = S_OK;
    std::thread([&] {
        IErrorInfo* none = nullptr;
        other = GetErrorInfo(0, &none);
    }).join();
    // S_FALSE is a success code too, so the exact value is compared; SUCCEEDED could not tell an
    // empty slot from a full one.
    EXPECT_EQ(other, S_FALSE);
    IErrorInfo* got = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &got), S_OK);
    BSTR description = nullptr;
    got->GetDescription(&description);
    EXPECT_EQ(QStringFromBstr(description), QString::fromStdU16String(text));
    SysFreeString(description);
    GUID guid;
    got->GetGUID(&guid);
    EXPECT_EQ(guid, IID_IDispatch);
    got->Release();
    // The first GetErrorInfo emptied the slot, so a second one on the same thread finds nothing.
    EXPECT_EQ(GetErrorInfo(0, &got), S_FALSE);
}
