// The whole page of the open drawing as a small picture, for the navigators that show it.
#pragma once

#include <QImage>
#include <QSize>

class CSorbelDwg;

// The page as shown (its rotation applied) in exactly the size; null without an image.
QImage MakeDwgThumbnail(CSorbelDwg& dwg, const QSize& size);
