// Helpers shared by the stream tests.
#include "StrmTestUtil.h"

#include "foundation/CNum.h"

#include <limits>

// kSamplePacked and kSampleItems list this tree item by item, so a change here needs both lists
// changed. Whole and One are written so that their kind depends on the format: the text forms show
// them as a bare 7 and 42, which read back as integers.
void WriteSampleTree(CRStrmOut& out)
{
    out.BeginObject(QStringLiteral("Item"));
    out.WriteInt(QStringLiteral("Count"), 3);
    out.WriteStr(QStringLiteral("Desc"), QStringLiteral("Wall \"north\"\tside\n'2'\\ é"));
    out.WriteBool(QStringLiteral("Flag"), true);
    out.WriteDouble(QStringLiteral("Height"), 10.25, 6);
    out.WriteDouble(QStringLiteral("Whole"), 7.0, 0);
    out.WriteIdent(QStringLiteral("Kind"), QStringLiteral("Ident_1"));
    out.WriteText(QStringLiteral("Size"), QStringLiteral("12 ft"));
    out.WriteText(QStringLiteral("One"), QStringLiteral("42"));
    out.WriteInt(QStringLiteral("Min"), std::numeric_limits<std::int32_t>::min());
    out.BeginObject(QStringLiteral("Sub"), QString());
    out.WriteInt(QStringLiteral("Neg"), -7);
    out.WriteStr(QStringLiteral("Empty"), QString());
    out.EndObject();
    out.EndObject();
    out.WriteStr(QStringLiteral("Tail"), QStringLiteral("end"));
}

std::vector<std::string> DumpStream(CRStrmIn& in)
{
    std::vector<std::string> items;
    for (int guard = 0; guard < 100000; ++guard) {
        const int depth = in.GetDepth();
        if (!in.Next()) {
            // Next is false at the end of an object, at the end of the stream and after a failure.
            // Only a drop in depth on a running stream is an object's end. A stopped reader also
            // lowers its depth call by call, so without IsStopped a failure would add false "}"
            // entries.
            if (in.GetDepth() < depth && !in.IsStopped()) {
                items.push_back("}");
                continue;
            }
            break;
        }
        if (in.IsObject()) {
            items.push_back("{" + in.GetName().toStdString());
            continue;
        }
        const CRStrmVal& v = in.GetValue();
        std::string value;
        switch (v.kind) {
        case CRStrmVal::Byte:
        case CRStrmVal::Int: value = std::to_string(v.integer); break;
        case CRStrmVal::Double: value = RFormatFixed(v.number, 0, 6).toStdString(); break;
        default: value = v.text.toStdString(); break;
        }
        items.push_back(in.GetName().toStdString() + "=" + std::to_string(v.kind) + ":" + value);
    }
    return items;
}
