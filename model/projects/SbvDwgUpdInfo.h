// The notice that a drawing was added or a drawing or page got a new description, for the
// program's drawing list, the measurement list and the worksheet.
#pragma once

#include <QString>

class CSbvDwgUpdInfo {
public:
    enum : int { StateNone = 0, StateDwg = 1, StatePage = 2 };

    // Without setState nothing is set (the record is read again); with it, the whole drawing
    // for a negative page index, else that page.
    CSbvDwgUpdInfo(const QString& docId, const QString& desc, bool setState, int pageIndex)
        : State(!setState ? StateNone : pageIndex < 0 ? StateDwg : StatePage), PageIndex(pageIndex), Desc(desc),
          DocID(docId)
    {
    }

    int State;
    int PageIndex;
    QString Desc;
    QString DocID;
};
