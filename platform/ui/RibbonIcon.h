// The pictures of ribbon controls: a glyph (a letter or a symbol) on a rounded tile of a colour,
// drawn at the sizes the ribbon shows (16 and 32 pixels).
#pragma once

#include <QIcon>
#include <QString>

QIcon MakeRibbonIcon(const QString& glyph, QRgb colour);
