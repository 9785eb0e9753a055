// "Extension Project Defaults": the project-default variables of every template with the
// project's values, applied to the project's measurements on request, exported to and imported
// from .prjdflt files. The project dialog keeps the object between runs and stores the values
// when it is confirmed.
#pragma once

#include "extensions/values/DlgExtItemVal.h"
#include "model/extensions/SbvExtMgr.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CDlgExtProjDflt : public CDlgExtItemVal {
public:
    // The context-menu choice of a row: argument the row's index.
    enum : int { NotifyApplyRow = 30 };

    CDlgExtProjDflt(bool newProj, QWidget* parent);
    ~CDlgExtProjDflt() override;

    void BuildRows(bool keepFocus) override;
    // Every default takes the dialog's text; the manager stores them for the project.
    void StoreValues(const QString& projId);
    // The defaults from first to last (list order) onto every measurement of the project.
    void Apply(int first, int last);
    void ApplyRow(int row);
    // The values of the dialog in list order, and the rows' defaults.
    const std::vector<QString>& GetValues() const { return m_values; }
    const std::vector<CSbvExtProjDflt>& GetDefaults() const { return m_dflts; }
    bool Export(const QString& path);
    bool Import(const QString& path);

    // The project whose measurements Apply changes, and who hears of each changed one.
    QString m_projId;
    std::function<void(const QStringList& doxIds)> m_notifyChanged;
    // The file to export to or import from; empty when cancelled. Tests stand in here.
    std::function<QString(bool save, QWidget* parent)> m_chooseFile;

protected:
    void OnOpen() override;
    int OnGuiNotify(int code, std::intptr_t arg) override;

private:
    void LoadDefaults();

    int m_bNewProj;
    int m_bLoaded = 0;
    std::vector<CSbvExtProjDflt> m_dflts;
    std::vector<QString> m_values;
    std::vector<int> m_rowDflt;  // the default each row shows
};

// The file window of .prjdflt files, saving or opening.
QString ChooseProjDfltFile(bool save, QWidget* parent);
