// Reading the tips script.
#include "shell/HelpTips.h"

#include "foundation/Kwd.h"
#include "foundation/Strm.h"

namespace {

// Reads the tips script into a list of tips. LoadTips walks the top level and passes each "Tip"
// object to ReadTip, which collects its properties until the object ends. Both share the one
// stream, so an unwanted object has to be left through SkipObject before the next item is read.
enum : int { TopTip, TopWebPrefix };
const RKwdEntry kTopKwds[] = {{TopTip, "Tip"}, {TopWebPrefix, "WebPrefix"}, {0, nullptr}};

enum : int { TipTitle, TipDemoFile, TipText, TipMore };
const RKwdEntry kTipKwds[] = {
    {TipTitle, "Title"}, {TipDemoFile, "DemoFile"}, {TipText, "TipText"}, {TipMore, "TipMore"}, {0, nullptr}};

// A plain value needs no skipping; only an object has levels to leave.
void SkipObject(CRStrmIn& in)
{
    if (in.IsObject())
        in.LeaveLevels(-1);
}

CSbvHelpTip ReadTip(CRStrmIn& in)
{
    CSbvHelpTip tip;
    while (in.Next()) {
        switch (in.MatchProp(kTipKwds)) {
        case TipTitle: tip.title = in.GetStr(); break;
        case TipDemoFile: tip.demo = in.GetStr(); break;
        case TipText: tip.paragraphs << in.GetStr(); break;
        case TipMore:
            // More text before any paragraph starts the first one.
            if (tip.paragraphs.isEmpty())
                tip.paragraphs << in.GetStr();
            else
                tip.paragraphs.last() += in.GetStr();
            break;
        default: SkipObject(in); break;
        }
    }
    return tip;
}

}  // namespace

void LoadTips(CRStrmIn& in, std::vector<CSbvHelpTip>& tips)
{
    while (in.Next()) {
        // A "Tip" that is not an object is passed over and adds no entry.
        if (in.MatchProp(kTopKwds) == TopTip && in.IsObject())
            tips.push_back(ReadTip(in));
        else
            SkipObject(in);
    }
}
