// A drawing record taken from the open drawing's values, and its columns given back to them.
#include "model/projects/DwgVals.h"
#include "model/projects/SbvDwgTag.h"

// Copies an open drawing's values into the record field by field, and CopyColumnsTo hands them
// back under the drawing's own names. The two are not exact mirrors: Temporary and BmpX come in
// but are not returned, while ProjRelPath goes out as RelPath and is not filled here.
void CSbvDwgTag::SetFromDwg(const RDwgVals& v)
{
    DocID = v.ID;
    ProjID = v.ProjID;
    Desc = v.Desc;
    DocFile = v.File;
    DocType = v.Type;
    Rotation = v.Rotation;
    RemoteURL = v.RemUrl;
    Source = v.Source;
    DrawingNum = v.DwgNum;
    CurrVersRemID = v.CurrRemID;
    NextVersRemID = v.NxtRemID;
    PrevVersRemID = v.PrvRemID;
    Version = v.Version;
    Formats = v.Formats;
    Hidden = v.Hidden;
    PageCount = v.PageCntDB;
    IsSpec = v.IsSpec;
    PostDate = v.PostDate;
    NewPostDate = v.NewPost;
    RemDelete = v.RemDelete;
    Temporary = v.NoFile;
    BmpX = v.BmpX;
    // Nothing here refills these two, so what the record held before must not stay beside the new
    // drawing's values.
    RelPath.clear();
    m_source.reset();
}

void CSbvDwgTag::CopyColumnsTo(RDwgVals& v) const
{
    v.ID = DocID;
    v.ProjID = ProjID;
    v.Desc = Desc;
    v.Type = DocType;
    v.File = DocFile;
    v.RelPath = ProjRelPath;
    v.RemUrl = RemoteURL;
    v.Rotation = Rotation;
    v.Source = Source;
    v.DwgNum = DrawingNum;
    v.CurrRemID = CurrVersRemID;
    v.NxtRemID = NextVersRemID;
    v.PrvRemID = PrevVersRemID;
    v.Version = Version;
    v.Formats = Formats;
    v.Hidden = Hidden != 0;
    v.PageCntDB = PageCount;
    v.IsSpec = IsSpec != 0;
    v.PostDate = PostDate;
    v.RemDelete = RemDelete != 0;
    v.NewPost = NewPostDate;
}
