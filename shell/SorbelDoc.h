// The program's one document: the one open drawing (a record of the project database with a
// sheet file, or a loose drawing file) and the history of the drawings visited.
#pragma once

#include "model/drawing/DwgHooks.h"
#include "platform/app/CmdTarget.h"

#include <QObject>
#include <QString>

#include <memory>

class CMainFrame;
class CSbvDwgHistory;
class CSbvDwgTag;
class CSbvProj;
class CSorbelDwg;
class CSorbelVw;

class CSorbelDoc : public QObject, public RCmdTarget, public RDwgDoc {
    Q_OBJECT
public:
    // View update hints.
    enum Hint : int { HintShowDwg = 1, HintPageLoaded = 2, HintCanLeave = 3, HintGotoDox = 4, HintGotoDwg = 5,
                      HintStartPage = 6 };

    explicit CSorbelDoc(CMainFrame& frame);
    ~CSorbelDoc() override;

    BOOL OnNewDocument();
    // Opens a drawing file as the document: the project's record of that file, else a loose
    // drawing; FALSE (after the drawing's own message) when it does not open.
    BOOL OnOpenDocument(const QString& path);
    // Opens the drawing of a record; the previous drawing stays when it does not open. A
    // project's drawing becomes the project's "LastDwgID" for the user. 1 when opened.
    int OpenTag(CSbvDwgTag& tag);
    // Loads a page of the open drawing; FALSE without a drawing or when the page fails.
    BOOL LoadPage(int page);
    void ResetToEmpty();
    void DeleteContents();
    // Asks the views whether they may be left, then, for a drawing that is not in the project
    // yet, whether to save it there; FALSE keeps the document.
    BOOL SaveModified();
    // Stores a drawing that has no record (or no file of its own) in a project, through the
    // drawing properties window; FALSE when cancelled or not stored.
    BOOL OnSaveDocument(const QString& path);
    // Stores a drawing that has no record as a drawing of the project, its file where it is;
    // FALSE (after the message) when not stored.
    BOOL StoreIntoProj(const CSbvProj& proj);
    // Writes the drawing into the project database (a new record when it has no ID); a
    // single-page PDF or CPC drawing is then converted to TIFF when the settings ask for it.
    // FALSE with the error text.
    BOOL StoreDwg(QString& error);
    // Whether RCmd::FileSave may save: no dialog open, the drawing may be saved and has no
    // record yet or no file of its own.
    bool CanSave() const;
    // RCmd::SaveAsTiff: no dialog open, a drawing that may be saved and may be converted, with
    // several pages or a file that is not a TIFF file already.
    bool CanSaveAsTiff() const;
    // Writes the current page to a TIFF file the user names; false when cancelled or not
    // written.
    bool SaveAsTiff();
    // RCmd::ConvertToTiff: no dialog open, a stored one-page PDF or CPC drawing that may be converted.
    bool CanConvertToTiff() const;
    // Replaces the drawing's file by a TIFF file of its page, unless the page is rotated and
    // holds measurements or named detail scales; 1 when converted.
    int ConvertToTiff();
    void UpdateAllViews(int hint);

    BOOL OnCmdMsg(UINT id, int code, RCmdUI* ui) override { return m_cmds.Dispatch(id, code, ui); }

    // The open drawing, owned; null when none is open.
    CSorbelDwg* GetDwg() const { return m_dwg.get(); }
    CSbvDwgHistory& GetHistory() const { return *m_history; }
    CSorbelVw& GetView() const;
    CMainFrame& GetFrame() const { return m_frame; }
    const QString& GetTitle() const { return m_title; }
    const QString& GetPathName() const { return m_path; }

    // RDwgDoc: a loose drawing's changes live in the document.
    void SetModifiedFlag() override { m_modified = true; }
    void SetPathName(const QString& path) override { m_path = path; }
    void SetModified(bool modified) { m_modified = modified; }
    bool IsModified() const { return m_modified; }

    bool IsDwgLoaded() const { return m_dwgLoaded != 0; }
    bool MayClose() const { return m_mayClose != 0; }
    // Set by a view that refuses to be left during the ask before closing.
    void RefuseClose() { m_mayClose = 0; }

private:
    // After a drawing without a record was stored: the document, the history and the command
    // manager follow, and with scanMore the project's folder is scanned for further drawings.
    void FollowStored(bool scanMore);
    void Attach(std::unique_ptr<CSorbelDwg> dwg, const CSbvDwgTag& tag);

    CMainFrame& m_frame;
    RCmdTable m_cmds;
    std::unique_ptr<CSorbelDwg> m_dwg;
    std::unique_ptr<CSbvDwgHistory> m_history;
    QString m_path;
    QString m_title;
    bool m_modified = false;
    int m_dwgLoaded = 0;
    int m_mayClose = 0;
};

// The main window's document, when the main window exists.
CSorbelDoc* GetSorbelDoc();
