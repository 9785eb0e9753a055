// The drawing, page and project pickers of the main window's bars: five kinds of drop-down
// manager that list what the command manager gives them and act through it.
#pragma once

#include "foundation/AppCmds.h"
#include "foundation/ImageList.h"
#include "foundation/widgets/DropPick.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CRTreeNode;

// One drawing or project as a picker lists it.
struct RPickEntry {
    QString text;
    int icon = -1;
    void* data = nullptr;  // the caller's record, not owned
    QString id;            // projects: the project ID
    QString path;          // projects: the folder path the tree sorts by
};

// The open drawing's pages as the page picker needs them.
struct RPickPages {
    int count = 0;
    int current = 0;
    QStringList names;          // may be shorter than count: unnamed pages
    bool hasId = false;         // the drawing has a drawing ID
    std::vector<bool> hasDox;   // per page: it holds measurements
    bool remoteNew = false;     // "NxtRemID" set or "NewPost" not zero
    bool remDelete = false;     // the "RemDelete" flag
};

// What the pickers ask of the command manager.
class RDropPickHost {
public:
    virtual ~RDropPickHost() = default;
    virtual void GetDwgBtnRect(RECT& rect) = 0;
    virtual void GetPageBtnRect(RECT& rect) = 0;
    virtual void GetProjBtnRect(RECT& rect) = 0;
    // The open project's shown drawings (name, status icon, record); returns how many are hidden.
    virtual int GetDwgEntries(std::vector<RPickEntry>& entries) = 0;
    // The drawing tree with the open drawing's folder path and shown name; returns the hidden count.
    virtual int BuildDwgTree(CRTreeNode& root, QString& openPath, QString& openName) = 0;
    virtual const void* GetOpenDwg() = 0;
    virtual bool GetOpenDwgPages(RPickPages& pages) = 0;
    // The listed projects; returns how many are hidden.
    virtual int GetProjEntries(std::vector<RPickEntry>& entries) = 0;
    virtual QString GetOpenProjId() = 0;
    virtual const RImageList* GetDwgStatusImages() = 0;
    virtual void OpenDwg(void* dwg) = 0;
    virtual void GoToPage(int page) = 0;
    virtual void OpenProjById(const QString& id) = 0;
    virtual void PostMainCommand(int command) = 0;
};

enum : int { CmdDwgListWnd = RCmd::DwgListWnd, CmdProjListWnd = RCmd::ProjListWnd };

// The page entry's text: the number padded to the places the page count needs.
QString PickPageText(int page, int count, const QString& name);
// The page entry's status icon, -1 when the drawing has no ID.
int PickPageIcon(const RPickPages& pages, int page);
// Makes the list the drawing status pictures (bitmap 162) of the drawing pickers and strips.
BOOL LoadDwgStatusImages(RImageList* list);

// The list kinds: a popup no taller than its entries.
class CRDropMgrPickList : public CRDropMgr {
public:
    CRDropMgrPickList(CRDropContList* cont, RDropPickHost* host) : CRDropMgr(cont), m_pList(cont), m_pHost(host) {}
    void AdjustRect(RECT& rect) override { m_pList->FitHeightToItems(rect); }

protected:
    CRDropContList* m_pList;  // not owned
    RDropPickHost* m_pHost;   // not owned
};

// The tree kinds keep their expansion text between opens and before every pick.
class CRDropMgrPickTree : public CRDropMgr {
public:
    CRDropMgrPickTree(CRDropContTree* cont, RDropPickHost* host) : CRDropMgr(cont), m_pTree(cont), m_pHost(host) {}
    void SaveState() override;

    QString m_strExpansion;

protected:
    // After the expansion is saved: opens the picked item's data, or posts the full list.
    void PickWith(int fullListCommand, const std::function<void(void*)>& open);

    CRDropContTree* m_pTree;  // not owned
    RDropPickHost* m_pHost;   // not owned
};

class CRDropMgrListDoc : public CRDropMgrPickList {
public:
    using CRDropMgrPickList::CRDropMgrPickList;
    void Fill() override;
    void GetAnchorRect(RECT& rect) override { m_pHost->GetDwgBtnRect(rect); }
    void SelectCurrent() override;
    void OnPick() override;
};

class CRDropMgrListPage : public CRDropMgrPickList {
public:
    using CRDropMgrPickList::CRDropMgrPickList;
    void Fill() override;
    void GetAnchorRect(RECT& rect) override { m_pHost->GetPageBtnRect(rect); }
    void SelectCurrent() override;
    void OnPick() override;

private:
    std::vector<int> m_pages;  // the entries' data point here
    int m_nCurrent = 0;
};

class CRDropMgrListProj : public CRDropMgrPickList {
public:
    using CRDropMgrPickList::CRDropMgrPickList;
    void Fill() override;
    void GetAnchorRect(RECT& rect) override { m_pHost->GetProjBtnRect(rect); }
    void SelectCurrent() override;
    void OnPick() override;

private:
    std::vector<RPickEntry> m_projs;
};

class CRDropMgrTreeDoc : public CRDropMgrPickTree {
public:
    using CRDropMgrPickTree::CRDropMgrPickTree;
    void Fill() override;
    void GetAnchorRect(RECT& rect) override { m_pHost->GetDwgBtnRect(rect); }
    void SelectCurrent() override;
    void OnPick() override;

    QString m_strOpenName;
    QString m_strOpenPath;
};

class CRDropMgrTreeProj : public CRDropMgrPickTree {
public:
    using CRDropMgrPickTree::CRDropMgrPickTree;
    void Fill() override;
    void GetAnchorRect(RECT& rect) override { m_pHost->GetProjBtnRect(rect); }
    void SelectCurrent() override;
    void OnPick() override;

private:
    std::vector<RPickEntry> m_projs;
};
