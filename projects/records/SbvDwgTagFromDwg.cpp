// A drawing record taken from the open drawing.
#include "drawing/model/SorbelDwg.h"
#include "projects/records/SbvDwgTag.h"

// Fills a drawing record from an open drawing's values, overwriting whatever the record held
// before.
void CSbvDwgTag::SetFromDwg(const CSorbelDwg& dwg)
{
    const RDwgVals& v = dwg.GetVals();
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
    // These have no counterpart in the drawing's values; clearing them keeps a reused record from
    // carrying over another drawing's.
    RelPath.clear();
    m_source.reset();
}
