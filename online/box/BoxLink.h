// Box links: the sign-in that gets an authentication token, and the files of the folder tree
// that holds the linked file as Box download documents. Every call is a GET of Box's REST
// interface under the API base (a setting, https or a loopback address).
#pragma once

#include "online/dnld/SvcDocs.h"
#include "online/xml/SbvXmlNode.h"

#include <functional>

class CSbvDnldReq;

// The settings: the API base and the client's API key.
QString BoxApiBase();
QString BoxApiKey();

// The program's token: loaded on first use from the secret store (a value found in the clear
// in the settings is taken and moved there), kept for the run.
QString BoxToken();
// Replaces the token and stores it (empty: forgotten).
void SetBoxToken(const QString& token);
// Forgets what was loaded, so that the next use loads again (tests, a new user).
void ResetBoxSession();

// Shows the sign-in page and returns once the user closed the window; set by the dialogs.
using RBoxSignInWindow = std::function<void(const QString& url)>;
void SetBoxSignInWindow(RBoxSignInWindow window);

// A ticket, the sign-in page for it, then the token; true when Box gave one.
bool BoxSignIn();
// The token emptied and stored empty.
void BoxSignOut();
// The documents of the linked file's folder tree into the request (the linked one
// preselected): at most two attempts, the second after one new sign-in. Nothing is added
// when it fails.
bool BoxReadLink(CSbvDnldReq& request);

// The reply handlers: an ok flag set by the status that answers the call.
class CBoxNode : public CSbvXmlNode {
public:
    CBoxNode(int walkAttributes, int walkChildren, const RXmlDomNode& node = {});
    // Loads and walks the reply; true when it loaded and its status was ok.
    bool ParseReply(const QString& text);

    int Ok = 0;
    QString Status;
};

// The folder tree ("get_account_tree"): the top folder gives the project's name and ID, the
// folders below it each file's folder path.
class CBoxNodeTree : public CBoxNode {
public:
    CBoxNodeTree(CSbvDnldReq& request, const QString& linkFileId, const QString& token, int level,
                 const RXmlDomNode& node = {});
    void OnItem(const QString& name, const QString* value, const RXmlDomNode* node) override;

    int ListingOk = 0;
    QString Path;
    QString ProjName;
    QString ProjID;

private:
    CSbvDnldReq& m_request;
    QString m_linkFileId;
    QString m_token;
    int m_level;
};
