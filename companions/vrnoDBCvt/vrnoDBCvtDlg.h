// The conversion program's one window: a read-only log and a button that starts the
// conversion, then closes the window.
#pragma once

#include "data/DCvt.h"
#include "platform/wintypes.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class CvrnoDBCvtDlg : public QDialog, private CRDCvtProgress {
    Q_OBJECT
public:
    enum State { Ready = 0, Running = 1, Done = 2 };

    // The databases in the data folder; none: the folder of the program's own file.
    explicit CvrnoDBCvtDlg(const QString& dataFolder = {}, QWidget* parent = nullptr);
    ~CvrnoDBCvtDlg() override;

    // Ready: copies and converts (the button has no text meanwhile); running: nothing;
    // done: the window ends with OK.
    void OnStart();
    // True unless a copy failed or no complete pair of files was found.
    BOOL CopyDatabases();
    BOOL ConvertDatabases();
    // The two paths of a row of the data-file table in the data folder and whether each file
    // exists; false past the end of the table.
    BOOL MakeDataPath(int row, QString& stdsPath, QString& projPath, bool& stdsExists, bool& projExists) const;
    // Appends a line to the log; shown, the window repaints at once.
    void AddLog(const QString& text, bool show);
    // Shows the log with a status line after it; the status does not join the log.
    void AddLogPara(const QString& status);
    void PumpMessages() override;

    int GetState() const { return m_state; }
    // Lines separated by "\r\n".
    const QString& GetLog() const { return m_log; }
    const QString& GetDataFolder() const { return m_dataFolder; }
    const QString& GetProjectFile() const { return m_projectFile; }
    const QString& GetStandardsFile() const { return m_standardsFile; }
    // True when the last conversion ran to its end.
    bool IsCompleted() const { return m_completed; }
    QPushButton* StartButton() const { return m_start; }
    QPlainTextEdit* LogEdit() const { return m_edit; }

private:
    // The conversion's progress, shown as the status line.
    void Open(const QString& firstLine) override;
    void SetTableLine(const QString& line) override;
    void SetPos(int) override {}
    void Close() override {}
    void BeginWait() override;
    void EndWait() override;

    void Show(const QString& text);
    // One database through the converter; the saved older file is added to made when it was
    // converted.
    bool ConvertOne(const QString& path, const QString& schema, const QString& version, const QString& what,
                    QStringList& made);

    int m_state = Ready;
    QString m_log;
    QString m_dataFolder;
    QString m_projectFile;
    QString m_standardsFile;
    QString m_fileLine;
    bool m_completed = false;
    QPlainTextEdit* m_edit = nullptr;
    QPushButton* m_start = nullptr;
};
