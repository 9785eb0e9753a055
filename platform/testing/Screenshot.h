// A test's screenshot, saved where a person can look at it.
#pragma once

#include "platform/testing/TestEnv.h"

#include <QImage>
#include <QString>

namespace vrnotest {

// <name>.png into VRNO_SCREENSHOT_DIR when set, else into a temporary folder.
inline bool SaveScreenshot(const QImage& shot, const QString& name)
{
    const QByteArray folder = qgetenv("VRNO_SCREENSHOT_DIR");
    const QString dir = folder.isEmpty() ? MakeTempFolder(QStringLiteral("shot")) : QString::fromLocal8Bit(folder);
    return shot.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace vrnotest
