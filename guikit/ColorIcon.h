// The colour icon of a bar or ribbon command whose picture shows the current colour (the
// annotation colours), and the program's table of command icons that the buttons show.
#pragma once

#include "foundation/widgets/OwnerBtns.h"
#include "platform/wintypes.h"

#include <QIcon>
#include <QImage>
#include <QString>

class CRPrefs;
class QWidget;

// Gives the icon to the command in place of its own picture: every action of the program for the
// command id shows it, and bars made later find it with GetCmdIcon. False for a null icon.
bool SetCmdIcon(int commandId, const QIcon& icon);
// The icon of the command for buttons and menu items of every size: the one given with
// SetCmdIcon, else the program's own picture of the command in 16, 24 and 32 pixels; null when
// the command has neither.
QIcon GetCmdIcon(int commandId);

// The custom colours of the colour dialog that ChooseColor opens are kept in this value; the
// program installs where they are at start-up.
void SetColorIconPrefs(CRPrefs* prefs, const QString& valueName);
void SetColorIconPrefs(std::function<RCustomColorsAt()> at);

class CRColorIcon {
public:
    // The template is the bitmap resource ":/Veltrano/BITMAP/<id>": its pixels of the mask colour
    // are transparent and those of the placeholder colour show the current colour, which starts
    // as the placeholder colour. False when the bitmap is missing.
    bool Init(int commandId, int templateId, COLORREF mask, COLORREF placeholder);
    bool Init(int commandId, const QImage& tmpl, COLORREF mask, COLORREF placeholder);
    // The annotation colour templates of the bars and the ribbon: the background or the
    // text/line colour, in the large (24-pixel) or small look.
    bool InitAnoColor(int commandId, bool text, bool large);
    // Nonzero when the command's icon was replaced; nothing for the current colour.
    int SetColor(COLORREF colour);
    // The colour bitmap redrawn in a new colour, no command's icon touched; false for the
    // current colour or without a template.
    bool Recolor(COLORREF colour);
    // The colour dialog on the current colour (owner: the window given, else the active one);
    // true when a new colour was chosen and shown.
    bool ChooseColor(bool fullOpen, bool atCursor, QWidget* owner);

    COLORREF GetColor() const { return m_clrCur; }
    int GetCmd() const { return m_nCmd; }
    // The icon of the current colour: the colour bitmap where the mask is black.
    QImage GetImage() const;

    std::int32_t m_nHeight = 0;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nCmd = 0;
    COLORREF m_clrMask = 0;
    COLORREF m_clrPlace = 0;
    COLORREF m_clrCur = 0;
    QImage m_bmpColor;
    QImage m_bmpMask;
    QImage m_bmpTemplate;
};
