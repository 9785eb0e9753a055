// One import record: a page of a source file on its way from naming to its output file, and
// the rules for the output names the naming gives it.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class CVrnoNmMap;

class CVrnoImpDwgTag {
public:
    CVrnoImpDwgTag();
    ~CVrnoImpDwgTag();
    CVrnoImpDwgTag(const CVrnoImpDwgTag&) = delete;
    CVrnoImpDwgTag& operator=(const CVrnoImpDwgTag&) = delete;

    // The source path, and the name: its file name without the extension.
    void SetSource(const QString& path);
    void SetSubFolder(const QString& text) { SourceSubFolder = text; }
    // The sequence override when above 0, else the record number (the session's base is not
    // added).
    int GetSeq() const { return SeqOverride > 0 ? SeqOverride : Number; }
    // The output folder joined with the output file; false when either is empty.
    bool GetOutputPath(QString& path) const;
    // Deletes the source file of a page this session wrote (a scan).
    void DeleteSessionFile();

    int Number = 0;
    int SeqOverride = -1;
    int Page = 0;  // 0 for a single-page file, else 1-based
    int Rotation = 0;
    // Reports of this record still to come that are to be dropped (it was taken back).
    int StaleResults = 0;
    bool Complete = false;
    bool Queued = false;
    bool Existing = false;
    bool SessionFile = false;
    bool Skipped = false;
    bool Uploaded = false;
    bool Written = false;  // the session wrote the file at the output path
    QString Desc;
    QString Discipline;
    QString DocID;
    QString Error;
    QString OutputFolder;  // the output root joined with the output sub-folder
    QString Location;
    QString OutputFile;
    QString Name;
    QString PageDesc;
    QString SourcePath;
    QString Prefix;
    QString OutputSubFolder;
    QString SourceSubFolder;  // relative to the scanned folder
    QString UserInput;
    QString Version;
    // Null: the session's.
    std::unique_ptr<CVrnoNmMap> NmMap;
};

using CVrnoImpDwgTagArray = std::vector<std::unique_ptr<CVrnoImpDwgTag>>;

// Output names that come from formulas and typed text. A sub-folder is empty or relative
// folder names joined by '/' or '\': no root, drive, "." or "..", no character a file name
// may not hold. A file name is one such name (no separator at all).
bool IsValidImpSubFolder(const QString& text);
bool IsValidImpFileName(const QString& text, int* badIndex = nullptr);
// "None", "90", "180", "270"; empty for anything else.
QString RotationName(int degrees);
