// Box sign-in and Box links.
#include "online/box/BoxLink.h"

#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/TextEsc.h"
#include "online/dnld/DnldReq.h"
#include "online/http/HttpRequests.h"
#include "platform/secrets/Secrets.h"

#include <tuple>
#include <utility>


namespace {

// Signs in to Box and turns a link to one file into download documents. BoxReadLink makes sure
// there is a token, asks for the file's details to learn its folder, then walks that folder's tree
// and adds a document for each file element to the request. Replies are XML, read by node classes
// that build a child node for a nested element and copy back what the parent needs. The token and
// the sign-in window sit in one shared state, and the token is also kept in the secrets store.
constexpr char kDefaultApiBase[] = "https://www.box.net";
constexpr char kDefaultApiKey[] = "r2w8r9d9v7a9l6p3x3i5i2k9b8u2p0y8";
constexpr char kTokenKey[] = "BoxAuthToken";

struct RBoxState {
    bool loaded = false;
    QString token;
    RBoxSignInWindow window;
};

// Created on the first call and returned by reference, so the functions below all change the same
// token and window.
RBoxState& State()
{
    static RBoxState state;
    return state;
}

QString Setting(QLatin1String name, const char* fallback)
{
    // Starts as the fallback, which is therefore the answer when there are no preferences.
    QString value = QString::fromLatin1(fallback);
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadStr(name, value);
    return value.trimmed();
}

QString RestUrl()
{
    QString base = BoxApiBase();
    // The setting may end in several slashes; all are removed, or the path added next would begin
    // with a doubled one.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/api/1.0/rest");
}

QString Enc(const QString& text) { return UrlEncode(text); }

// Refuses before anything is sent. The base is what gets tested, because the callers build their
// url from RestUrl, which starts with it.
bool Get(const QString& url, QString& reply)
{
    // The key and the token travel in the query.
    if (!IsSecureOrLoopbackUrl(BoxApiBase()))
        return false;
    return HttpGetText(url, reply);
}

// Turns a missing value into an empty string, so OnItem can pass its pointer on untested.
QString Value(const QString* value) { return value ? *value : QString(); }

// "response" and "status", then the element the call answers with: its text is the value.
class CBoxNodeAnswer : public CBoxNode {
public:
    CBoxNodeAnswer(const char* okStatus, const char* valueName, const RXmlDomNode& node = {})
        : CBoxNode(0, 1, node), m_okStatus(okStatus), m_valueName(valueName)
    {
    }
    void OnItem(const QString& name, const QString*, const RXmlDomNode* node) override
    {
        if (!node)
            return;
        if (name == QLatin1String("response")) {
            // The useful elements lie inside "response", so a child walks them and its results
            // replace those of this node.
            CBoxNodeAnswer child(m_okStatus, m_valueName, *node);
            child.Walk();
            Ok = child.Ok;
            Status = child.Status;
            Value = child.Value;
        } else if (name == QLatin1String("status")) {
            Status = ReadChildText(*node);
            // The match is exact: another status, or none at all, leaves the reply counted as
            // failed.
            Ok = Status == QLatin1String(m_okStatus);
        } else if (name == QLatin1String(m_valueName)) {
            Value = ReadChildText(*node);
        }
    }
    // Hides the free function Value inside this class.
    QString Value;

private:
    // Pointers only, not copies: the texts must outlive the node, as the string literals passed by
    // BoxSignIn do.
    const char* m_okStatus;
    const char* m_valueName;
};

// Empty or non-numeric text gives 0.
std::int64_t Seconds(const QString& text) { return text.trimmed().toLongLong(); }

// The fields a file's element and a tree's file element both carry; false for other names.
bool SetBoxFileField(RBoxFile& file, const QString& name, const QString& text)
{
    if (name == QLatin1String("file_name"))
        file.FileName = text;
    else if (name == QLatin1String("shared"))
        file.Shared = text;
    else if (name == QLatin1String("shared_name"))
        file.SharedName = text;
    else if (name == QLatin1String("size"))
        file.Size = text.trimmed().toInt();
    else if (name == QLatin1String("sha1"))
        file.Sha1 = text;
    else if (name == QLatin1String("created"))
        file.Created = Seconds(text);
    else if (name == QLatin1String("updated"))
        file.Updated = Seconds(text);
    else
        return false;
    return true;
}

// Nested nodes share one RBoxFile by reference, so fields go straight into the caller's object and
// only Ok and Status have to be handed up.
class CBoxNodeFile : public CBoxNode {
public:
    CBoxNodeFile(RBoxFile& file, const RXmlDomNode& node = {}) : CBoxNode(0, 1, node), m_file(file) {}
    void OnItem(const QString& name, const QString*, const RXmlDomNode* node) override
    {
        if (!node)
            return;
        if (name == QLatin1String("response") || name == QLatin1String("info")) {
            CBoxNodeFile child(m_file, *node);
            child.Walk();
            // Joined with "or" because "status" and "info" can be siblings: once the status has
            // set Ok, the child for "info", which sees no status, must not clear it. The test on
            // Status below protects the text in the same way.
            Ok = Ok || child.Ok;
            if (!child.Status.isEmpty())
                Status = child.Status;
            return;
        }
        const QString text = ReadChildText(*node);
        if (name == QLatin1String("status")) {
            Status = text;
            Ok = text == QLatin1String("s_get_file_info");
        } else if (name == QLatin1String("file_id"))
            m_file.FileID = text;
        else if (name == QLatin1String("folder_id"))
            m_file.FolderID = text;
        else if (name == QLatin1String("description"))
            m_file.Description = text;
        else
            SetBoxFileField(m_file, name, text);
    }

private:
    RBoxFile& m_file;
};

class CBoxNodeTreeFile : public CSbvXmlNode {
public:
    // Here the fields are attributes, not child elements, so the walk is over attributes alone;
    // the file's ID is also named "id" and not "file_id".
    CBoxNodeTreeFile(RBoxFile& file, const RXmlDomNode& node) : CSbvXmlNode(1, 0, node), m_file(file) {}
    void OnItem(const QString& name, const QString* value, const RXmlDomNode*) override
    {
        const QString text = Value(value);
        if (name == QLatin1String("id"))
            m_file.FileID = text;
        else
            SetBoxFileField(m_file, name, text);
    }

private:
    RBoxFile& m_file;
};

}  // namespace

QString BoxApiBase() { return Setting(QLatin1String("Web/BoxApi"), kDefaultApiBase); }
QString BoxApiKey() { return Setting(QLatin1String("Web/BoxApiKey"), kDefaultApiKey); }

QString BoxToken()
{
    RBoxState& state = State();
    if (!state.loaded) {
        // Set before reading, so having no token is remembered too and the store is not asked
        // again on every call.
        state.loaded = true;
        state.token = RSecrets::Read(QString::fromLatin1(kTokenKey)).value_or(QString());
        // A token an earlier program kept in the settings is taken and moved to the secrets.
        QString clear;
        if (CSbvPrefs* prefs = GetAppPrefs(); prefs && prefs->ReadStr(RPref::BoxAuthToken, clear) &&
                                              !clear.isEmpty()) {
            // A token already in the secrets wins over the one in the settings.
            if (state.token.isEmpty())
                state.token = clear;
            // The settings copy is blanked only after the write succeeded; otherwise it stays and
            // the move is tried again on the next load.
            if (RSecrets::Write(QString::fromLatin1(kTokenKey), state.token))
                prefs->WriteStr(RPref::BoxAuthToken, QString());
        }
    }
    return state.token;
}

void SetBoxToken(const QString& token)
{
    RBoxState& state = State();
    // Marks the state as loaded, or the next BoxToken would read the store and replace the token
    // set here.
    state.loaded = true;
    state.token = token;
    if (token.isEmpty())
        RSecrets::Remove(QString::fromLatin1(kTokenKey));
    else
        RSecrets::Write(QString::fromLatin1(kTokenKey), token);
}

// Forgets the token in memory only. The stored one remains and is read again by the next BoxToken,
// and the sign-in window stays set.
void ResetBoxSession()
{
    State().loaded = false;
    State().token.clear();
}

void SetBoxSignInWindow(RBoxSignInWindow window) { State().window = std::move(window); }

// Three steps in fixed order: fetch a ticket, let the user approve it in the window, exchange it
// for a token. A failed request or reply ends the sign-in and leaves the earlier token as it was.
bool BoxSignIn()
{
    const QString rest = RestUrl();
    QString reply;
    if (!Get(QString::asprintf("%s?action=get_ticket&api_key=%s", rest.toUtf8().constData(),
                               Enc(BoxApiKey()).toUtf8().constData()),
             reply))
        return false;
    CBoxNodeAnswer ticket("get_ticket_ok", "ticket");
    if (!ticket.ParseReply(reply))
        return false;
    QString base = BoxApiBase();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // The window has to return only when the user is done, because the ticket is exchanged right
    // after it. Without a window the exchange is still attempted.
    if (const RBoxSignInWindow& window = State().window)
        window(base + QStringLiteral("/api/1.0/auth/") + PercentEncode(ticket.Value.toUtf8(), false));
    if (!Get(QString::asprintf("%s?action=get_auth_token&api_key=%s&ticket=%s", rest.toUtf8().constData(),
                               Enc(BoxApiKey()).toUtf8().constData(), Enc(ticket.Value).toUtf8().constData()),
             reply))
        return false;
    CBoxNodeAnswer auth("get_auth_token_ok", "auth_token");
    if (!auth.ParseReply(reply))
        return false;
    SetBoxToken(auth.Value);
    return true;
}

void BoxSignOut() { SetBoxToken(QString()); }

bool BoxReadLink(CSbvDnldReq& request)
{
    const QString rest = RestUrl();
    bool signedIn = false;
    // With a stored token that is refused, the first pass drops it and the second signs in and
    // tries again. With no token the first pass signs in itself, so a refusal then ends the loop
    // at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (BoxToken().isEmpty()) {
            if (!BoxSignIn())
                return false;
            signedIn = true;
        }
        const QString token = BoxToken();
        // Declared before the node that keeps a reference to it.
        RBoxFile file;
        QString reply;
        CBoxNodeFile info(file);
        if (Get(QString::asprintf("%s?action=get_file_info&api_key=%s&auth_token=%s&file_id=%s",
                                  rest.toUtf8().constData(), Enc(BoxApiKey()).toUtf8().constData(),
                                  Enc(token).toUtf8().constData(), Enc(request.BoxFileID).toUtf8().constData()),
                reply) &&
            info.ParseReply(reply)) {
            if (Get(QString::asprintf("%s?action=get_account_tree&api_key=%s&auth_token=%s&folder_id=%s"
                                      "&params[]=nozip&params[]=simple",
                                      rest.toUtf8().constData(), Enc(BoxApiKey()).toUtf8().constData(),
                                      Enc(token).toUtf8().constData(), Enc(file.FolderID).toUtf8().constData()),
                    reply)) {
                // Level -1 stands for outside any folder, so the outermost folder element becomes
                // level 0.
                CBoxNodeTree tree(request, request.BoxFileID, token, -1);
                tree.ParseReply(reply);
            }
            return true;
        }
        // A refused token is forgotten; one new sign-in is tried, never a second.
        BoxSignOut();
        if (signedIn)
            return false;
    }
    return false;
}

CBoxNode::CBoxNode(int walkAttributes, int walkChildren, const RXmlDomNode& node)
    : CSbvXmlNode(walkAttributes, walkChildren, node)
{
}

// Walk calls the derived class's OnItem, which sets Ok when it meets the expected status. Text
// that cannot be loaded gives false without a walk.
bool CBoxNode::ParseReply(const QString& text)
{
    QString error;
    if (!LoadText(text, error))
        return false;
    Walk();
    return Ok != 0;
}

// The request is shared by reference with the whole tree of nodes, so documents found at any depth
// land in the same list.
CBoxNodeTree::CBoxNodeTree(CSbvDnldReq& request, const QString& linkFileId, const QString& token, int level,
                           const RXmlDomNode& node)
    : CBoxNode(1, 1, node), m_request(request), m_linkFileId(linkFileId), m_token(token), m_level(level)
{
}

void CBoxNodeTree::OnItem(const QString& name, const QString* value, const RXmlDomNode* node)
{
    // For elements that merely wrap others: the child gets the full current state at the given
    // level, and the status and listing result come back from it.
    const auto child = [&](int level) {
        CBoxNodeTree tree(m_request, m_linkFileId, m_token, level, *node);
        tree.Status = Status;
        tree.ListingOk = ListingOk;
        tree.Path = Path;
        tree.ProjName = ProjName;
        tree.ProjID = ProjID;
        tree.Walk();
        return std::make_pair(tree.Status, tree.ListingOk);
    };
    if (name == QLatin1String("status")) {
        // The status can come as an element with text or as an attribute, and both are accepted.
        Status = node ? ReadChildText(*node) : Value(value);
        ListingOk = Status == QLatin1String("listing_ok");
        Ok = ListingOk;
    } else if (node && (name == QLatin1String("response") || name == QLatin1String("tree"))) {
        std::tie(Status, ListingOk) = child(m_level);
        Ok = ListingOk;
    } else if (node && name == QLatin1String("folder")) {
        // The child works on its own copy of Path, so a folder's name reaches what lies inside it
        // but not its siblings. The project's name and ID are copied back, since they are learned
        // inside the level 0 folder.
        CBoxNodeTree tree(m_request, m_linkFileId, m_token, m_level + 1, *node);
        tree.Path = Path;
        tree.ProjName = ProjName;
        tree.ProjID = ProjID;
        tree.Walk();
        ProjName = tree.ProjName;
        ProjID = tree.ProjID;
    } else if (node && (name == QLatin1String("folders") || name == QLatin1String("files"))) {
        // These containers keep the level, so depth counts folder elements only.
        CBoxNodeTree tree(m_request, m_linkFileId, m_token, m_level, *node);
        tree.Path = Path;
        tree.ProjName = ProjName;
        tree.ProjID = ProjID;
        tree.Walk();
    } else if (!node && name == QLatin1String("name")) {
        // The level 0 folder names the project and adds nothing to the path. With folders Job,
        // Plans and A1 nested in that order, a file in A1 gets project "Job" and a path made of
        // "Plans" and "A1". A name with nothing left after MakeValidFileName is skipped.
        if (m_level == 0)
            ProjName = Value(value);
        else if (const QString part = MakeValidFileName(Value(value)); !part.isEmpty()) {
            if (Path.isEmpty())
                Path = part;
            else
                AppendPathPart(Path, part);
        }
    } else if (!node && name == QLatin1String("id")) {
        if (m_level == 0)
            ProjID = Value(value);
    } else if (node && name == QLatin1String("file")) {
        RBoxFile file;
        CBoxNodeTreeFile(file, *node).Walk();
        auto doc = std::make_unique<CSbvDnldDocBox>();
        // A copy, because SetPathSeparators changes its argument and Path is still needed for the
        // next files.
        QString folder = Path;
        SetPathSeparators(folder, true);
        doc->SetFromFile(file, folder, ProjName, ProjID, m_token, BoxApiBase());
        // The whole folder is offered, and the file the link named is the one marked beforehand.
        if (file.FileID == m_linkFileId)
            doc->Preselected = 1;
        // Has to come before AddDoc, as doc is empty once it has been moved.
        m_request.CopySubHubPrefs(*doc);
        m_request.AddDoc(std::move(doc));
    }
}
