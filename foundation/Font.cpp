// Font descriptions, the fonts made from them, and their property objects.
#include "foundation/Font.h"

#include "foundation/ScreenFns.h"
#include "foundation/Strm.h"

#include <QFont>

namespace {

// Turns a face, size, style and rotation into Qt fonts and into the corners and boxes that turned
// text takes up. MakeLogFont builds the QFont; GetCFont keeps one in the object, and Set, Assign
// and ReadProps drop it because the fields it was made from have changed. Rotation never enters
// the font and is handed out separately by GetEscapement and GetAngle.
const RKwdEntry kFontProps[] = {
    {0, "Face"}, {1, "PtSize"}, {2, "Bold"}, {3, "Italic"}, {4, "Underline"}, {5, "Rotate"},
    {0, nullptr},
};

// The face field of the system's logical font holds 30 characters and the terminator.
constexpr int kMaxFace = 30;

int ScreenDpiY()
{
    int dpi = 96;
    GetScreenDpi(nullptr, &dpi);
    return dpi;
}

}  // namespace

QFont MakeLogFont(const QString& face, double pointSize, int resolution, bool bold, bool italic,
                  bool underline)
{
    const int res = resolution ? resolution : ScreenDpiY();
    QFont font(face.left(kMaxFace));
    // Adding 0.5 before truncating rounds to the nearest pixel: 10 points at 96 per inch give
    // 13.33 + 0.5, so 13. The floor of 1 is there because QFont does not accept a pixel size of 0.
    font.setPixelSize(std::max(1, int(pointSize / 72.0 * res + 0.5)));
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

CRFont::CRFont() = default;

CRFont::CRFont(const QString& face, double pointSize, bool bold, bool italic, bool underline)
{
    Set(face, pointSize, bold, italic, underline);
}

CRFont::CRFont(const CRFont& other)
{
    Assign(other);
}

// Defined here, where QFont is complete: the header only declares it, and unique_ptr needs the
// full type to delete it.
CRFont::~CRFont() = default;

void CRFont::Set(const QString& face, double pointSize, bool bold, bool italic, bool underline)
{
    m_strFace = face;
    m_dPointSize = pointSize;
    m_bBold = bold;
    m_bItalic = italic;
    m_bUnderline = underline;
    m_pFont.reset();
}

void CRFont::SetRotation(int degrees)
{
    // Any other angle leaves the earlier rotation in place. The cached font stays valid, as
    // rotation is not part of it.
    if (degrees == 0 || degrees == 90 || degrees == 180 || degrees == 270)
        m_nRotation = degrees;
}

void CRFont::Assign(const CRFont& other)
{
    if (&other == this)
        return;
    m_nResolution = other.m_nResolution;
    m_nRotation = other.m_nRotation;
    m_bBold = other.m_bBold;
    m_bItalic = other.m_bItalic;
    m_bUnderline = other.m_bUnderline;
    m_dPointSize = other.m_dPointSize;
    m_strFace = other.m_strFace;
    m_pFont.reset();
}

bool CRFont::Equal(const CRFont& other) const
{
    // Flags are compared by truth, so 1 equals any other nonzero value. The cached resolution is
    // left out.
    return m_nRotation == other.m_nRotation && m_dPointSize == other.m_dPointSize &&
           (m_bBold != 0) == (other.m_bBold != 0) && (m_bItalic != 0) == (other.m_bItalic != 0) &&
           (m_bUnderline != 0) == (other.m_bUnderline != 0) && m_strFace == other.m_strFace;
}

const QFont* CRFont::GetCFont(int resolution)
{
    // The returned pointer belongs to this object and is dead after a rebuild for another
    // resolution, Set, Assign or ReadProps.
    if (m_pFont && m_nResolution == resolution)
        return m_pFont.get();
    m_pFont = std::make_unique<QFont>(
        MakeLogFont(m_strFace, m_dPointSize, resolution, m_bBold, m_bItalic, m_bUnderline));
    m_nResolution = resolution;
    return m_pFont.get();
}

int CRFont::GetEscapement() const
{
    switch (m_nRotation) {
    case 90: return -900;
    case 180: return 1800;
    case 270: return 900;
    default: return 0;
    }
}

double CRFont::GetAngle() const
{
    switch (m_nRotation) {
    case 90: return 90.0;
    case 180: return 180.0;
    case 270: return -90.0;
    default: return 0.0;
    }
}

int CRFont::GetPixelSize(int resolution) const
{
    const int res = resolution ? resolution : ScreenDpiY();
    return int(m_dPointSize * res / 72.0 + 0.5);
}

POINT CRFont::GetTextOrigin(const RECT& rect) const
{
    // Undoes GetTextRect: the corner picked for each rotation is the (x, y) that box was built
    // from.
    switch (m_nRotation) {
    case 90: return {rect.right, rect.top};
    case 180: return {rect.right, rect.bottom};
    case 270: return {rect.left, rect.bottom};
    default: return {rect.left, rect.top};
    }
}

RECT CRFont::GetTextRect(int x, int y, int width, int height) const
{
    // Width 40 and height 10 at (100, 50), turned by 90, give {90, 50, 100, 90}: the text runs
    // down and its height extends to the left.
    switch (m_nRotation) {
    case 90: return {x - height, y, x, y + width};
    case 180: return {x - width, y - height, x, y};
    case 270: return {x, y - width, x + height, y};
    default: return {x, y, x + width, y + height};
    }
}

void CRFont::ReadProps(CRStrmIn& in)
{
    while (in.Next()) {
        if (in.IsObject()) {
            in.LeaveLevels(-1);
            continue;
        }
        switch (in.MatchProp(kFontProps)) {
        case 0: m_strFace = in.GetStr(); break;
        case 1: m_dPointSize = in.GetDouble(); break;
        case 2: m_bBold = in.GetBool(); break;
        case 3: m_bItalic = in.GetBool(); break;
        case 4: m_bUnderline = in.GetBool(); break;
        case 5: m_nRotation = in.GetInt(); break;
        default: break;
        }
    }
    // Checked after the loop because properties may come in any order. An absent property keeps
    // the field's earlier value, so a face set beforehand passes.
    if (m_strFace.isEmpty())
        in.AddError(1, QStringLiteral("No Font Face specified"), true);
    if (m_dPointSize == 0.0)
        in.AddError(1, QStringLiteral("No Font PtSize specified"), true);
    m_pFont.reset();
}

void CRFont::WriteProps(CRStrmOut& out) const
{
    out.WriteStr(QStringLiteral("Face"), m_strFace);
    out.WriteDouble(QStringLiteral("PtSize"), m_dPointSize, 2);
    out.WriteBool(QStringLiteral("Bold"), m_bBold != 0);
    out.WriteBool(QStringLiteral("Italic"), m_bItalic != 0);
    out.WriteBool(QStringLiteral("Underline"), m_bUnderline != 0);
    out.WriteInt(QStringLiteral("Rotate"), m_nRotation);
}

RECT GetCenteredTextRect(int rotation, int centreX, int centreY, int width, int height)
{
    // Halves are rounded up, so an odd size widens the box by one: width 5 gives a half of 3 and a
    // box 6 wide.
    const int hw = (width + 1) / 2;
    const int hh = (height + 1) / 2;
    if (rotation == 90 || rotation == 270)
        return {centreX - hh, centreY - hw, centreX + hh, centreY + hw};
    return {centreX - hw, centreY - hh, centreX + hw, centreY + hh};
}
