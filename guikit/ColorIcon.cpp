// Colour icons of commands and the table of command icons.
#include "guikit/ColorIcon.h"

#include "foundation/Bitmap.h"
#include "foundation/widgets/OwnerBtns.h"
#include "guikit/CmdArtIcon.h"

#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <map>

namespace {

// The icons handed out so far, by command: given ones and those made from the pictures.
std::map<int, QIcon>& CmdIcons()
{
    // The table is built on the first call and lives until the program ends. Entries are replaced
    // but not erased, so an icon once found for a command stays until SetCmdIcon gives another.
    static std::map<int, QIcon> icons;
    return icons;
}

struct RColorIconServices {
    RCustomColorsSlot customColors{"RColorIconServices.customColors"};
};

RCustomColorsSlot& CustomColors() { return RSlotTableOf<RColorIconServices>::Get().customColors; }

// COLORREF keeps red in its lowest byte while QRgb keeps blue there, so the channels are moved one
// by one: RGB(255, 255, 0) is 0x0000FFFF and becomes 0xFFFFFF00. The alpha byte of the result is
// 0xFF, which pixels must also have before they are compared with it.
QRgb ToRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

bool SetCmdIcon(int commandId, const QIcon& icon)
{
    if (icon.isNull())
        return false;
    // Replaces whatever GetCmdIcon cached before, including a drawn picture, so later lookups
    // agree with the actions updated below.
    CmdIcons()[commandId] = icon;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QAction* action : top->findChildren<QAction*>()) {
            // An action without data would convert to 0 and be taken for command 0, hence the test
            // for valid data.
            if (action->data().isValid() && action->data().toInt() == commandId)
                action->setIcon(icon);
        }
    }
    return true;
}

QIcon GetCmdIcon(int commandId)
{
    auto it = CmdIcons().find(commandId);
    // A null result is cached as well, so a command without a picture asks DrawnCmdIcon once and
    // then stays null until SetCmdIcon replaces it.
    if (it == CmdIcons().end())
        it = CmdIcons().emplace(commandId, DrawnCmdIcon(commandId)).first;
    return it->second;
}

void SetColorIconPrefs(CRPrefs* prefs, const QString& valueName) { SetCustomColorsAt(CustomColors(), prefs, valueName); }

void SetColorIconPrefs(std::function<RCustomColorsAt()> at) { CustomColors() = std::move(at); }

bool CRColorIcon::Init(int commandId, int templateId, COLORREF mask, COLORREF placeholder)
{
    return Init(commandId, LoadBitmapResource(QStringLiteral(":/Veltrano/BITMAP/%1").arg(templateId)), mask, placeholder);
}

bool CRColorIcon::InitAnoColor(int commandId, bool text, bool large)
{
    // Template pixels of magenta are clear, those of yellow show the colour.
    const int templateId = text ? (large ? 369 : 308) : (large ? 368 : 307);
    return Init(commandId, templateId, RGB(255, 0, 255), RGB(255, 255, 0));
}

bool CRColorIcon::Init(int commandId, const QImage& tmpl, COLORREF mask, COLORREF placeholder)
{
    if (tmpl.isNull())
        return false;
    m_bmpTemplate = tmpl.convertToFormat(QImage::Format_RGB32);
    m_nWidth = m_bmpTemplate.width();
    m_nHeight = m_bmpTemplate.height();
    m_nCmd = commandId;
    m_clrMask = mask;
    m_clrPlace = placeholder;
    // The untouched bitmap already shows the placeholder, so SetColor with that same colour right
    // after Init returns 0 and installs no icon.
    m_clrCur = placeholder;
    m_bmpMask = QImage(m_nWidth, m_nHeight, QImage::Format_RGB32);
    m_bmpColor = QImage(m_nWidth, m_nHeight, QImage::Format_RGB32);
    const QRgb maskRgb = ToRgb(mask);
    for (int y = 0; y < m_nHeight; ++y) {
        for (int x = 0; x < m_nWidth; ++x) {
            const QRgb p = m_bmpTemplate.pixel(x, y) | 0xFF000000;
            // With a magenta mask and a yellow placeholder, a magenta pixel becomes white in the
            // mask and black in the colour bitmap, while a yellow one becomes black in the mask
            // and stays yellow.
            const bool clear = p == maskRgb;
            m_bmpMask.setPixel(x, y, clear ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
            m_bmpColor.setPixel(x, y, clear ? qRgb(0, 0, 0) : p);
        }
    }
    return true;
}

QImage CRColorIcon::GetImage() const
{
    QImage icon(m_nWidth, m_nHeight, QImage::Format_ARGB32);
    for (int y = 0; y < m_nHeight; ++y) {
        for (int x = 0; x < m_nWidth; ++x) {
            // The mask holds only pure black and pure white, so one channel is enough to tell them
            // apart.
            const bool clear = qRed(m_bmpMask.pixel(x, y)) != 0;
            icon.setPixel(x, y, clear ? qRgba(0, 0, 0, 0) : m_bmpColor.pixel(x, y));
        }
    }
    return icon;
}

int CRColorIcon::SetColor(COLORREF colour)
{
    if (!Recolor(colour))
        return 0;
    return SetCmdIcon(m_nCmd, QIcon(QPixmap::fromImage(GetImage()))) ? 1 : 0;
}

bool CRColorIcon::Recolor(COLORREF colour)
{
    if (colour == m_clrCur || m_bmpTemplate.isNull())
        return false;
    m_clrCur = colour;
    const QRgb place = ToRgb(m_clrPlace);
    const QRgb now = ToRgb(colour);
    for (int y = 0; y < m_nHeight; ++y) {
        for (int x = 0; x < m_nWidth; ++x) {
            // The test reads the template and not the colour bitmap, because the placeholder is
            // gone from the latter after the first recolouring. Going from yellow to red to blue
            // still finds the same pixels.
            if ((m_bmpTemplate.pixel(x, y) | 0xFF000000) == place)
                m_bmpColor.setPixel(x, y, now);
        }
    }
    return true;
}

bool CRColorIcon::ChooseColor(bool fullOpen, bool atCursor, QWidget* owner)
{
    COLORREF custom[16];
    // Fetched once, so the custom colours are written back to the place they were read from.
    const RCustomColorsAt at = GetCustomColorsAt(CustomColors());
    ReadCustomColors(at.prefs, at.valueName, custom);
    COLORREF chosen = m_clrCur;
    if (!ChooseColorAt(chosen, atCursor, owner ? owner : QApplication::activeWindow(), fullOpen, custom))
        return false;
    // An accepted dialog saves its custom colours even when the chosen colour is the current one;
    // a cancelled dialog leaves the stored ones alone.
    WriteCustomColors(at.prefs, at.valueName, custom);
    if (chosen == m_clrCur)
        return false;
    SetColor(chosen);
    return true;
}
