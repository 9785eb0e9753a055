// The program's one document. Documents are not files of their own: a drawing is a record of
// the project database with a sheet file, and the document is what the view shows. The open
// drawing comes with the drawing model; until then the document holds none.
#pragma once

#include "platform/app/CmdTarget.h"

#include <QObject>
#include <QString>

class CMainFrame;

class CSorbelDoc : public QObject, public RCmdTarget {
    Q_OBJECT
public:
    // View update hints.
    enum Hint : int { HintShowDwg = 1, HintPageLoaded = 2, HintCanLeave = 3, HintGotoDox = 4, HintGotoDwg = 5,
                      HintStartPage = 6 };

    explicit CSorbelDoc(CMainFrame& frame);
    ~CSorbelDoc() override;

    BOOL OnNewDocument();
    // Opens a drawing file as the document; FALSE (after a message) when it does not open.
    BOOL OnOpenDocument(const QString& path);
    void ResetToEmpty();
    void DeleteContents();
    // Asks the views whether they may be left, then whether to save; FALSE keeps the document.
    BOOL SaveModified();
    void UpdateAllViews(int hint);

    BOOL OnCmdMsg(UINT id, int code, RCmdUI* ui) override { return m_cmds.Dispatch(id, code, ui); }

    bool IsDwgLoaded() const { return m_dwgLoaded != 0; }
    bool MayClose() const { return m_mayClose != 0; }
    // Set by a view that refuses to be left during the ask before closing.
    void RefuseClose() { m_mayClose = 0; }

private:
    CMainFrame& m_frame;
    RCmdTable m_cmds;
    int m_dwgLoaded = 0;
    int m_mayClose = 0;
};
