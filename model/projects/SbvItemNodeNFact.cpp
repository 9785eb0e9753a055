// Resolving item references of worksheet formulas and evaluating them.
#include "model/projects/SbvItemNodeNFact.h"

#include "data/formula/Fmla.h"
#include "foundation/CNum.h"
#include "foundation/Var.h"
#include "model/records/CompoundId.h"
#include "model/records/Trace.h"
#include "model/projects/ItemStore.h"
#include "model/projects/SbvItemNode.h"

namespace {

// Turns operand text into item references and reads their values. MakeNoun walks the operand
// segment by segment from the formula's own item, tracking the node reached and the quantity asked
// for, and on success puts both in a CSbvItemNodeTok. That token keeps the ids and the store, so
// nothing is read until Eval asks for the value or the sum. On failure the factory remembers the
// last node it reached and the remaining text, which GetFmlaContextNode hands out, so that call
// belongs right after the failed MakeNoun.
enum : int { KwAll = 0, KwArea = 1, KwCount = 2, KwLength = 3, KwPerim = 4, KwExtVar = 5, KwProject = 6, KwUp = 7,
             KwItemCode = 8 };

// Case is ignored, so "up" and "UP" are the same keyword. An item whose code spells a keyword is
// therefore reached only in braces, as in {Area}.
int Keyword(const QString& segment)
{
    static const struct {
        const char* name;
        int code;
    } table[] = {{"All", KwAll},       {"Area", KwArea},       {"Count", KwCount},     {"Length", KwLength},
                 {"Perim", KwPerim},   {"Perimeter", KwPerim}, {"Project", KwProject}, {"Up", KwUp}};
    for (const auto& k : table) {
        if (segment.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return k.code;
    }
    return -1;
}

QString Fmt(const char* format, const QString& a, const QString& b = {})
{
    // Operand text goes in as an argument, not as the format, so a percent sign typed in a formula
    // is printed as it stands. A format with one %s ignores the second argument.
    return QString::asprintf(format, a.toUtf8().constData(), b.toUtf8().constData());
}

}  // namespace

RItemStore::~RItemStore() = default;

CSbvItemNodeTok::CSbvItemNodeTok(RItemStore* store, const QString& operand, const QString& targetId, int reserved,
                                 int relative, int kind, const QString& varName, void* extInst, int valueType)
    : m_store(store), m_kind(kind), m_valueType(valueType), m_reserved(reserved), m_relative(relative), m_varName(varName),
      m_operand(operand), m_targetId(targetId), m_extInst(extInst)
{
    SetWidth(int(operand.size()));
}

void CSbvItemNodeTok::Eval(CRFmla& fmla, int&, CRVar& result)
{
    result.Clear();
    // A closed store is treated like no store.
    RItemStore* mgr = m_store && m_store->IsOpen() ? m_store : nullptr;
    if (m_kind == 0) {
        QString value;
        int type = 0;
        if (mgr)
            mgr->GetItemValue(m_targetId, value, &type);
        // Only a number item gives a number; the value of another type goes on as text even when
        // it reads like a number.
        if (type == ItemTypeNumber)
            result.SetDouble(RStrToD(value.toLatin1().constData()));
        else
            result.SetStr(value);
        return;
    }
    if (m_kind == 1 || m_kind == 2 || m_kind == 4 || m_kind == 5 || m_kind == 6) {
        if (const std::optional<double> qty = SumQuantity(m_kind)) {
            result.SetDouble(*qty);
            return;
        }
        // The empty mark lets the formula tell a missing quantity source from a sum that is really
        // 0. A kind outside the list above gives 0 without the mark.
        fmla.SetEmptyValue(1);
    }
    result.SetDouble(0.0);
}

std::optional<double> CSbvItemNodeTok::SumQuantity(int kind) const
{
    // The quantities an extension instance gives come with the extensions subsystem.
    if (m_extInst || !m_store || !m_store->IsOpen())
        return std::nullopt;
    // The token's kinds are the item data types whose quantities they read.
    return m_store->SumItemQty(m_targetId, kind, m_varName, m_valueType, m_cache);
}

CSbvItemNodeNFact::CSbvItemNodeNFact(RItemStore* store, const QString& ownId, const QString& startId, void* extInst,
                                     int valueType)
    : m_store(store), m_valueType(valueType), m_startId(startId), m_ownId(ownId), m_extInst(extInst)
{
    m_nounStart = QStringLiteral("_");
    m_nounChars = QStringLiteral("_.");
}

// Example: for an own item in container C and no start id, "Up.Area" first moves cur to C, then
// sets kind 1, and the token reads the area of C.
std::unique_ptr<CRFmlaTokNoun> CSbvItemNodeNFact::MakeNoun(const QString& name, int& code, QString& message)
{
    RItemStore* mgr = m_store && m_store->IsOpen() ? m_store : nullptr;
    const qsizetype n = name.size();
    QString cur = m_ownId;
    QString start = m_startId;
    int kind = 0;
    QString var;
    bool first = true, upAllowed = true, atProject = false;
    qsizetype p = 0, lastPos = 0;
    QString error;
    // When the very first segment fails, the context is the own item and the rest is the whole
    // operand, as lastPos is still 0.
    m_resolvedId = m_ownId;
    auto loadNode = [&](const QString& id, CSbvItemNode& node) {
        return mgr && mgr->GetItemNode(id, 0, &node);
    };
    while (error.isEmpty()) {
        bool braced = false;
        QString segment;
        // Braces force an item code, so the code may contain dots or spell a keyword. In
        // "{05}.{02}" the first segment is 05 and p moves to 4, the dot. Without a closing brace
        // the segment runs to the end.
        if (p < n && name[p] == QLatin1Char('{')) {
            braced = true;
            const qsizetype close = name.indexOf(QLatin1Char('}'), p + 1);
            segment = name.mid(p + 1, (close < 0 ? n : close) - p - 1);
            p = close < 0 ? n : close + 1;
        } else {
            const qsizetype dot = name.indexOf(QLatin1Char('.'), p);
            segment = name.mid(p, (dot < 0 ? n : dot) - p);
            p = dot < 0 ? n : dot;
        }
        // Catches an empty operand, "{}", doubled dots and a trailing dot: after "Up." p equals n
        // and the segment is empty.
        if (segment.isEmpty()) {
            error = Fmt("\"%s\" isn't a valid operand", name);
            break;
        }
        int kw = braced ? KwItemCode : Keyword(segment);
        // Keywords win over extension variables, and these win over item codes; braces skip both
        // checks.
        if (kw < 0) {
            CSbvItemNode node;
            const QString& id = cur.isEmpty() ? m_fallbackId : cur;
            const QString ext = loadNode(id, node) ? node.GetTrace().GetExtID() : QString();
            kw = !ext.isEmpty() && mgr && mgr->HasExtVariable(ext, segment) ? KwExtVar : KwItemCode;
        }
        bool mayContinue = false;
        switch (kw) {
        case KwAll: error = Fmt("In \"%s\", \"All\" is not supported yet", name); break;
        // The kinds are item data types, not keyword codes: Length has code 3 but kind 4.
        // Quantities leave mayContinue false, so nothing may follow them.
        case KwArea: kind = 1; break;
        case KwCount: kind = 2; break;
        case KwLength: kind = 4; break;
        case KwPerim: kind = 5; break;
        case KwExtVar:
            kind = 6;
            var = segment;
            break;
        case KwProject: {
            if (!first) {
                error = Fmt("In \"%s\", \"Project\" can only be to start", name);
                break;
            }
            // Any id within the project will do, since only its project is taken from it.
            const QString ref = !cur.isEmpty() ? cur : !start.isEmpty() ? start : m_fallbackId;
            cur = ProjIdOf(ref);
            atProject = true;
            mayContinue = true;
            upAllowed = false;
            break;
        }
        case KwUp: {
            if (!upAllowed) {
                error = Fmt("In \"%s\", \"Up\" can only be used (multiple times) to start the operand", name);
                break;
            }
            if (atProject) {
                error = Fmt("In \"%s\", \"Up\" goes beyond the Project item", name);
                break;
            }
            CSbvItemNode node;
            // With a start id the first Up lands on that container itself, so the own item need
            // not be stored yet. The start then moves to the container's own container, ready for
            // another Up.
            if (!start.isEmpty()) {
                if (!HasIdSeparator(start)) {
                    cur = start;
                    start.clear();
                    atProject = true;
                } else if (!loadNode(start, node)) {
                    error = Fmt("In \"%s\", node \"%s\" is missing (internal error)", name, start);
                } else {
                    cur = start;
                    start = node.ContID;
                    atProject = node.Level < 0;
                }
            } else {
                const QString id = cur.isEmpty() ? m_fallbackId : cur;
                if (!loadNode(id, node)) {
                    error = Fmt("In \"%s\", node \"%s\" is missing (internal error)", name, id);
                } else {
                    cur = node.ContID;
                    // A container is one level above its node, so a node of level 0 has the
                    // project, level -1, as container.
                    atProject = node.Level - 1 < 0;
                }
            }
            kind = 0;
            mayContinue = true;
            break;
        }
        default: {
            QString child;
            bool found = mgr && mgr->FindChildByCode(cur, segment, &child);
            // The fallback id serves only while the walk is still at the own item, not after a
            // step has led elsewhere.
            if (!found && mgr && cur == m_ownId && !m_fallbackId.isEmpty())
                found = mgr->FindChildByCode(m_fallbackId, segment, &child);
            if (!found) {
                // Reaching the own item is refused midway too, not just as the final target.
                error = Fmt("In \"%s\", Item \"%s\" doesn't exist", name, segment);
            } else if (child == m_ownId) {
                error = Fmt("In \"%s\", Self referencing not allowed", name);
            } else {
                cur = child;
                kind = 0;
                atProject = false;
                upAllowed = false;
                mayContinue = true;
            }
            break;
        }
        }
        first = false;
        if (!error.isEmpty())
            break;
        // A quantity keyword leaves atProject set, so "Project.Area" fails here like a bare
        // "Project". "Project.{02}.Area" passes because the item code cleared it.
        if (p >= n) {
            if (atProject)
                error = QStringLiteral("The \"Project\" cannot be referenced");
            else
                m_resolvedId.clear();
            break;
        }
        // Recorded before the dot is skipped, so the rest keeps it: "Up.Foo" with an unknown Foo
        // leaves the container and ".Foo".
        lastPos = p;
        m_resolvedId = cur;
        if (!mayContinue) {
            error = Fmt("In \"%s\", \"%s\" must be at the end of the operand", name, segment);
            break;
        }
        // The dot is optional after a closing brace: "{05}{02}" reads like "{05}.{02}".
        if (name[p] == QLatin1Char('.'))
            ++p;
    }
    if (error.isEmpty()) {
        // The reference counts as relative while just Up and a quantity were used: "Up.Area"
        // passes 1, "Up.{02}" passes 0.
        auto tok = std::make_unique<CSbvItemNodeTok>(m_store, name, cur, 0, upAllowed ? 1 : 0, kind, var, m_extInst, m_valueType);
        tok->SetDoxCache(m_cache);
        return tok;
    }
    code = 1;
    message = error;
    // With nothing reached, the rest and flags keep values of an earlier operand, so m_resolvedId
    // must be checked first.
    if (!m_resolvedId.isEmpty()) {
        m_rest = name.mid(lastPos);
        m_atProject = atProject ? 1 : 0;
        // "Up.Foo" gives 7 + 16 = 23; "{02}.Foo" gives 7, since Up may not follow an item code.
        m_complFlags = (kind == 0 ? 7 : 0) + (upAllowed ? 16 : 0);
    }
    return nullptr;
}

int CSbvItemNodeNFact::GetFmlaContextNode(CSbvItemNode& node, QString& rest, int& complFlags)
{
    if (m_resolvedId.isEmpty())
        return 0;
    rest = m_rest;
    complFlags = m_complFlags;
    // The project is not read as an item, so a blank node carries its id.
    if (m_atProject) {
        node = CSbvItemNode();
        node.NodeID = m_resolvedId;
        node.Level = -1;
        return 1;
    }
    return m_store && m_store->IsOpen() && m_store->GetItemNode(m_resolvedId, 0, &node) ? 1 : 0;
}
