// Stored plan-room documents.
#include "online/svc/DnldDocProps.h"

#include "foundation/Strm.h"
#include "online/dnld/SvcDocs.h"
#include "online/ftp/DnldDocFtp.h"
#include "online/mhc/MhcMgr.h"

// Makes a stored document again: the first property of the object the reader stands in picks the
// class, and that class's ReadProps takes the properties after it. When no class fits, the rest of
// the object is skipped, so the caller can go on reading its own record.
std::unique_ptr<CSbvDnldDoc> CreateDnldDocFromProps(CRStrmIn& in)
{
    // Taken before Next, which may move the reader to another level.
    const int depth = in.GetDepth();
    if (!in.Next())
        return nullptr;
    std::unique_ptr<CSbvDnldDoc> doc;
    if (!in.IsObject() && in.GetName() == QLatin1String("Type")) {
        const QString type = in.GetStr();
        if (type == QLatin1String("Ftp"))
            doc = std::make_unique<CSbvDnldDocFtp>();
        else if (type == QLatin1String("MHC"))
            doc = std::make_unique<CSbvDnldDocMHC>();
        else if (type == QLatin1String("PlnLnk"))
            doc = std::make_unique<CSbvDnldDocPL>();
        else if (type == QLatin1String("Pantera"))
            doc = std::make_unique<CSbvDnldDocPntra>();
    }
    if (doc) {
        doc->ReadProps(in);
        return doc;
    }
    // Leaves what is still open, including a nested object that came first, so the caller's next
    // read gives the property after the document.
    if (in.GetDepth() >= depth)
        in.LeaveLevels(depth - 1);
    return nullptr;
}
