// Element properties read from property streams.
#include "guikit/Gui.h"

#include "foundation/Font.h"
#include "foundation/Strm.h"
#include "guikit/GuiEdit.h"

namespace {

// Each class matches the names it knows against its own table and stores the value by the id
// found. Ids count only within one table: 0 is Color here and BigWarn in the edit table. ReadProps
// drives the loop and calls the virtual ReadProp, so a derived class tries its names before the
// common ones.
const RKwdEntry kCommonProps[] = {
    {0, "Color"}, {1, "DSrcFld"}, {2, "Font"}, {3, "Justify"}, {4, "ReadOnly"}, {0, nullptr},
};

const RKwdEntry kEditProps[] = {{0, "BigWarn"}, {0, nullptr}};

}  // namespace

void CRGui::ReadProps(CRStrmIn& in)
{
    while (in.Next()) {
        // An object nobody read is left here, so that its contents are not taken for properties of
        // this element.
        if (!ReadProp(in) && in.IsObject())
            in.LeaveLevels(-1);
    }
}

bool CRGui::ReadProp(CRStrmIn& in)
{
    const int id = in.MatchProp(kCommonProps);
    if (id == 2) {
        if (!in.IsObject())
            return false;
        auto font = std::make_unique<CRFont>();
        font->ReadProps(in);
        SetFont(std::move(font));
        return true;
    }
    if (in.IsObject())
        return false;
    switch (id) {
    case 0:
        m_clrText = COLORREF(in.GetInt());
        return true;
    case 1:
        m_strDSrcFld = in.GetStr();
        return true;
    case 3: {
        const QString text = in.GetStr();
        // The first letter decides, in either case. Empty or other text keeps the old
        // justification but still counts as read.
        const QChar c = text.isEmpty() ? QChar() : text.at(0).toUpper();
        if (c == QLatin1Char('C'))
            m_nJustify = JUSTIFY_CENTER;
        else if (c == QLatin1Char('L'))
            m_nJustify = JUSTIFY_LEFT;
        else if (c == QLatin1Char('R'))
            m_nJustify = JUSTIFY_RIGHT;
        return true;
    }
    case 4:
        m_bReadOnly = in.GetBool();
        return true;
    default:
        return false;
    }
}

bool CRGuiEdit::ReadProp(CRStrmIn& in)
{
    if (!in.IsObject() && in.MatchProp(kEditProps) == 0) {
        m_bBigWarn = in.GetBool();
        return true;
    }
    return CRGui::ReadProp(in);
}
