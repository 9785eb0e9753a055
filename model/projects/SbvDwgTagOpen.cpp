// Opening a drawing record's file outside the program.
#include "model/projects/SbvDwgTag.h"

#include "foundation/DesktopOpen.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"

#include <QFileInfo>

int CSbvDwgTag::OpenFile() const
{
    // A record without a file (a drawing still in the plan room) is the drawing window's.
    if (DocFile.isEmpty())
        return 0;
    if (IsDwgFile()) {
        // Of the drawing types only a PDF specs document may go to the desktop's viewer, and
        // only when the user asked for that.
        int specViewExt = 0;
        if (CSbvPrefs* prefs = GetAppPrefs())
            prefs->ReadBool(RPref::SpecViewExt, specViewExt);
        const bool pdf = QFileInfo(DocFile).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
        if (!IsSpec || !pdf || !specViewExt)
            return 0;
    }
    OpenLocalFileWithDesktop(DocFile);
    return 1;
}
