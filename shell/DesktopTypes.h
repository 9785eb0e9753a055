// The program's file types on the desktop: a desktop entry and shared-mime-info types in the
// user's data folders, so that a double-clicked project or link file opens in this program
// (a running one takes it over), and their clean removal.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct RDesktopType {
    const char* ext;       // with its dot
    const char* mimeType;
    const char* comment;
};

// The types the program opens: project transfer files and the plan-room link files.
const RDesktopType* DesktopTypes(int* count);

// The user's "applications/veltrano.desktop" and "mime/packages/veltrano.xml", the types made
// the user's default for them, and the desktop's caches brought up to date. False with the
// reason in error when a file could not be written.
bool RegisterDesktopTypes(const QString& program, QString* error = nullptr);
// Removes the two files and the defaults this program set, and updates the caches.
bool UnregisterDesktopTypes(QString* error = nullptr);
// Whether the desktop has them, noted in the install key of the current user ("FileTypes"):
// absent before the program's first run, false once they were removed on request.
std::optional<bool> DesktopTypesState();
void SetDesktopTypesState(bool registered);
// Where they lie.
QString DesktopEntryPath();
QString MimePackagePath();
