// Project transfer cases on a project database: a sample project with every kind of object,
// a second database to import into, a listing of a project that compares across databases,
// and test readers and writers for the parts other subsystems own.
#pragma once

#include "stores/tests/cases/ProjDbEnv.h"

#include "foundation/Progress.h"

#include <QStringList>

// A progress window whose poll answers "cancelled" from a given call on.
class RTestProgress : public RProgress {
public:
    explicit RTestProgress(int cancelAtPoll = -1) : m_cancelAt(cancelAtPoll) {}
    void SetItemText(int id, const QString& text) override;
    int PumpMessages() override;

    QStringList lines;  // the texts of the message line, in order
    int polls = 0;

private:
    int m_cancelAt;
};

class XferTest : public ProjDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Project 7 "Tower" in its own folder: an item tree with a formula item, three drawings
    // (one in a sub-folder, one from a plan room), an issue on a drawing, a label holding a
    // drawing, project settings, a search pattern with a drawing search and breakdown
    // defaults; its counter stands at 60.
    void BuildSample();
    // Drops this database and opens a fresh one (the files written so far stay), whose next
    // project ID is nextProjId.
    void SwitchDatabase(int nextProjId);
    // Everything of a project as lines, its own ID written as "P" and paths relative to its
    // folder, so that the same project in two databases lists the same.
    QStringList Listing(const QString& projId);
    // A folder outside every project, for transfer files and crafted input.
    QString Outside() const { return m_outside; }

    QString m_sampleFolder;
    QString m_outside;
    // The folder the project dialog of an import is answered with, as the user would pick it;
    // empty: the dialog's default is kept.
    QString m_pickFolder;
};
