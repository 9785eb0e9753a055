// What the session's cases share: windows that record what the session asks of them and
// answer from a script, a fresh pair of databases with a project, and drawing files made in
// code.
#pragma once

#include "import/session/ImpWnds.h"
#include "stores/tests/model/ModelDbEnv.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CVrnoImpMgr;

class RTestImpWnds : public RVrnoImpWnds {
public:
    bool RunWizard() override { return wizard ? wizard() : false; }
    void CreateMainWnd() override { mainWnd = true; }
    bool HasMainWnd() const override { return mainWnd; }
    void HideMainWnd() override { asked << QStringLiteral("hide main"); }
    void DestroyWnds() override { mainWnd = false; }
    void ShowDwgList() override { asked << QStringLiteral("dwg list"); }
    void HideDwgList() override {}
    bool IsDwgListVisible() const override { return listVisible; }
    void RecordChanged(int record) override { changed.push_back(record); }
    void ShowRename() override { asked << QStringLiteral("rename"); }
    void HideRename() override {}
    bool HasRename() const override { return false; }
    void RefreshRename() override {}
    bool GetOutputFollowsView() const override { return false; }
    void SetOutputFollowsView(bool) override {}
    void OnOpenDone(std::unique_ptr<RVrnoImpReport> report) override;
    void ViewImage(CSorbelImg* image, const QString&) override { shown = image; }
    void RotateView(int) override {}
    int RunExit(int mode, const RVrnoImpCounts& counts, bool& purge) override;
    int AskPurgeSkipped(const QString& path, int page) override;
    void SetWaiting(bool) override {}

    std::function<bool()> wizard;
    bool mainWnd = false;
    bool listVisible = true;
    CSorbelImg* shown = nullptr;
    std::vector<int> changed;
    QStringList asked;
    std::vector<std::unique_ptr<RVrnoImpReport>> opened;
    // The exit window's answer and purge choice, and what it was shown.
    int exitAnswer = 1;
    bool exitPurge = false;
    std::vector<std::pair<int, RVrnoImpCounts>> exits;
    // Answers of the purge questions, in turn (then "Keep File").
    std::vector<int> purgeAnswers;
};

class ImpSessionTest : public ModelDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the interface thread's events until done or the time is up.
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000);
    // A project of its own folder, made the session's target.
    void UseProject(const QString& desc = QStringLiteral("Mall"));
    // Three-page PDF "set.pdf" (page labels none) and TIFFs "sub/a.tif", "sub/deep/b.tif" under
    // a fresh source folder, which is returned.
    QString MakeSources();

    RTestImpWnds* m_wnds = nullptr;
    std::unique_ptr<CVrnoImpMgr> m_mgr;
    QString m_projFolder;
    QString m_projId;
};

// A single-page bilevel TIFF of width × height with a black frame.
bool WriteFramedTiff(const QString& path, int width, int height);
