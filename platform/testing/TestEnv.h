// Per-process test environment: an empty home with its own XDG folders, set before Qt starts.
#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>
#include <ostream>

class QComboBox;
class QFileDialog;
class QListWidget;
class QRadioButton;
class QWidget;

namespace vrnotest {

// Root of this process's private folder tree (home, config, data, cache, runtime, tmp).
QString TestRoot();

// A fresh empty folder under the test root, unique within the process.
QString MakeTempFolder(const QString& hint = QStringLiteral("dir"));

// Writes bytes to a file (creating parent folders); returns false on failure.
bool WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);
// Every file and folder under the folder as "<relative path> <size>" (folders size 0), sorted:
// compared before and after, it shows what a step wrote, claimed or deleted there.
QStringList ListTree(const QString& folder);

// Once a modal dialog or popup shows (it runs its own event loop), hands it to act. A responder
// lasts for the case that armed it: the test main ends it when the case ends.
void WhenModalShows(std::function<void(QWidget*)> act);
// Once a popup menu shows, even over a modal dialog, chooses its entry whose data is the
// command, as a user does with the keys.
void WhenMenuShows(int command);

// Accepts a file dialog with the path. QFileDialog::selectFile leaves a name box that has the
// focus as it is, so the name is typed into the box whatever has the focus.
void ChooseFile(QFileDialog& dlg, const QString& path);

// Answers the next file dialog with the path (ChooseFile), or cancels it for an empty path.
void AnswerFileDialog(const QString& path);

// Opens the combo's list with a click and clicks the entry of that text in it, as a user does;
// the entry is chosen even when it is the current one already.
void PickInCombo(QComboBox* combo, const QString& text);

// The texts of the list's rows, in order.
QStringList ListTexts(const QListWidget* list);

// Clicks the radio button's indicator with the keys held: a click beside a short text misses
// the button, as a user's does.
void ClickRadio(QRadioButton* radio, Qt::KeyboardModifiers keys = {});

// Ends the responders whose dialog never showed; how many there were.
int EndPendingResponders();

}  // namespace vrnotest

// Lets GoogleTest print texts readably in failure messages.
void PrintTo(const QString& text, std::ostream* out);
