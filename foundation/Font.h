// Font descriptions: face, size, style and rotation, with the screen font made from them once
// per resolution and kept.
#pragma once

#include "platform/wintypes.h"

#include <QString>

#include <cstdint>
#include <memory>

class CRStrmIn;
class CRStrmOut;
class QFont;

class CRFont {
public:
    CRFont();
    CRFont(const QString& face, double pointSize, bool bold, bool italic, bool underline);
    CRFont(const CRFont& other);
    CRFont& operator=(const CRFont& other) { Assign(other); return *this; }
    virtual ~CRFont();

    void Set(const QString& face, double pointSize, bool bold, bool italic, bool underline);
    // Only 0, 90, 180 and 270 are taken.
    void SetRotation(int degrees);
    // Copies every field but the cached font, which is dropped.
    void Assign(const CRFont& other);
    bool Equal(const CRFont& other) const;

    // The font for a resolution in pixels per inch (0 = the screen), made and kept.
    const QFont* GetCFont(int resolution);
    // Tenths of a degree: 0, -900, 1800 or 900 for 0, 90, 180 and 270.
    int GetEscapement() const;
    double GetAngle() const;
    int GetPixelSize(int resolution) const;
    // The corner where rotated text starts.
    POINT GetTextOrigin(const RECT& rect) const;
    RECT GetTextRect(int x, int y, int width, int height) const;

    // The font's property object; an empty face or a point size of 0 record fatal errors.
    void ReadProps(CRStrmIn& in);
    void WriteProps(CRStrmOut& out) const;

    std::int32_t m_nResolution = 0;  // of the cached font
    std::int32_t m_nRotation = 0;
    std::int32_t m_bBold = 0;
    std::int32_t m_bItalic = 0;
    std::int32_t m_bUnderline = 0;
    double m_dPointSize = 0.0;
    QString m_strFace;

private:
    std::unique_ptr<QFont> m_pFont;
};

// An entry of a root's font table.
class CRGuiFont : public CRFont {
public:
    using CRFont::CRFont;
};

// A font made like the system's logical font: pixel height -(points / 72 x resolution + 0.5),
// weight 700 for bold; rotation is applied where the text is drawn. Faces keep at most 30
// characters.
QFont MakeLogFont(const QString& face, double pointSize, int resolution, bool bold, bool italic,
                  bool underline);

// The box of a text of that size centred on a point, turned for the rotation.
RECT GetCenteredTextRect(int rotation, int centreX, int centreY, int width, int height);
