// "Drawing Properties Window": the identity of one drawing (file, description, project,
// written-document flag) and the size of its page; also asks for the file of a new drawing.
#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CSbvProj;
class CSorbelDwg;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgDocument : public QDialog {
public:
    enum : int { Idd = 163, IdcDesc = 1004, IdcFile = 1005, IdcDwgId = 1081, IdcSizeIn = 1080, IdcSizeMm = 1082,
                 IdcSizeDots = 1083, IdcDpi = 1097, IdcProj = 1086, IdcSpec = 1436, IdcBrowse = 1006,
                 IdcNewProj = 1087, IdcScan = 1437 };
    // The result of "Delete Drawing".
    enum : int { ResultDelete = 1105 };

    // The windows the dialog opens; tests replace them. Not set: the standard ones.
    struct Services {
        // The open-file window for the drawing file, starting at the current file.
        std::function<bool(const QString& current, QString& chosen)> chooseFile;
        // The project properties window for a new project; the project on OK, with the
        // backup option.
        std::function<bool(CSbvProj& proj, bool& autoBackup, QWidget* parent)> newProject;
    };
    static Services& GetServices();

    // The four size texts (inches, millimetres, dots, dots per inch) of a page of w × h pixels.
    static std::array<QString, 4> FormatSizes(int w, int h, int dpiX, int dpiY);

    explicit CDlgDocument(QWidget* parent = nullptr);
    ~CDlgDocument() override;

    // Fills the dialog from the drawing, none for a new drawing. A project ID that cannot be
    // read is dropped; missing values are proposed from the file.
    void LoadFromDwg(const CSorbelDwg* dwg);
    // The project a new drawing goes into (the open project): proposed in place of the one
    // the file's folder names. An ID that cannot be read is dropped.
    void SetProj(const QString& projId);
    // Description, file, IDs, type, the written-document (not plan) flag and the path
    // relative to the project's folder go into the drawing.
    void StoreToDwg(CSorbelDwg& dwg) const;
    // "Delete Drawing" ends the dialog with ResultDelete; hidden unless asked for.
    void SetShowDelete(bool show) { m_showDelete = show; }
    // The save form offers to scan the folder for further drawings.
    void SetSaveForm(bool save) { m_saveForm = save; }
    bool GetScanMore() const;
    bool IsNewDwg() const { return m_newDwg; }
    // "New..." added a project during this run.
    bool WasProjCreated() const { return m_projCreated; }
    const QString& GetDesc() const { return m_desc; }
    const QString& GetFile() const { return m_file; }
    const QString& GetProjId() const { return m_projId; }
    const QString& GetType() const { return m_type; }

    QLineEdit* GetDescEdit() const { return m_descEdit; }
    QComboBox* GetProjCombo() const { return m_projCombo; }

    // Lays out the controls; with no file set the file window opens at once and cancelling it
    // cancels the dialog.
    int exec() override;
    // Checks the project and the file (a new drawing's file must open as a drawing); stays
    // open with a message otherwise.
    void accept() override;

    // Takes a file: missing description, project and type are proposed from it.
    void SetFile(const QString& file);
    void OnBrowse();
    void OnNewProject();

private:
    void FillMissing();
    void FillProjCombo();
    void ShowValues();
    void ReadControls();

    QString m_desc;
    QString m_file;
    QString m_dwgId;
    QString m_projId;
    QString m_type;
    bool m_spec = false;
    bool m_newDwg = true;
    bool m_showDelete = false;
    bool m_saveForm = false;
    bool m_projCreated = false;
    std::array<QString, 4> m_sizes;
    std::unique_ptr<CSbvProj> m_proj;
    std::vector<std::unique_ptr<CSbvProj>> m_projs;

    QLineEdit* m_descEdit = nullptr;
    QLineEdit* m_fileEdit = nullptr;
    QLabel* m_idLabel = nullptr;
    std::array<QLabel*, 4> m_sizeLabels{};
    QComboBox* m_projCombo = nullptr;
    QCheckBox* m_specBox = nullptr;
    QCheckBox* m_scanBox = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_newProj = nullptr;
    QPushButton* m_delete = nullptr;
};
