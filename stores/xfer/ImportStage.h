// Where an import's files wait until its project is stored: a stage folder beside the
// project's folder (inside it, for a folder that is there already), moved into place once the
// project is committed. Each process notes what it has under way, so that whatever a killed
// import left is finished or removed by the next import or start (FinishKilledImports).
#pragma once

#include <QString>

class RImportStage {
public:
    RImportStage() = default;
    ~RImportStage();  // discards a stage that was not finished
    RImportStage(const RImportStage&) = delete;
    RImportStage& operator=(const RImportStage&) = delete;

    // Makes the stage for the project's folder and notes it with the project's GUID; the
    // folder itself is not made. False with the message.
    bool Begin(const QString& projFolder, const QString& projGuid, QString& error);
    bool IsActive() const { return !m_stage.isEmpty(); }
    // Where a file meant for a path inside the project's folder is written meanwhile; any
    // other path is its own.
    QString StagedPath(const QString& path) const;
    // Whether something is at the path, in the project's folder or on the stage.
    bool Exists(const QString& path) const;
    // Once the project is stored: the staged files go to their places (the stage becomes the
    // project's folder when the folder was not there) and the note goes. The message names
    // what could not be moved; empty when everything went.
    QString Finish();
    // Removes the stage and everything on it.
    void Discard();

private:
    QString m_final;
    QString m_stage;
    QString m_line;  // the stage's note
};

// A temporary file an import made, noted until it is forgotten, so that a killed import's
// copy is removed later.
void NoteImportTempFile(const QString& path);
void ForgetImportTempFile(const QString& path);

// What imports of processes that are gone left under way: a stage whose project the database
// holds is moved into place, any other stage and every temporary file is removed. Called at
// start-up and before each import, with the project database open.
void FinishKilledImports();
