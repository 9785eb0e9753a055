// Shows the system's message boxes with QMessageBox.
#include "foundation/widgets/MsgBoxShow.h"

#include "foundation/MsgBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {

int ShowBox(const RMsgBoxRequest& request)
{
    QMessageBox box(request.parent ? request.parent : QApplication::activeWindow());
    // Messages carry names the user typed (projects, drawings, items): never markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(request.text);
    box.setWindowTitle(request.caption.isEmpty() ? QApplication::applicationDisplayName()
                                                 : request.caption);
    // The type packs the icon, the button set and the default button into separate bit fields.
    // Each field holds one value rather than independent flags, so it is masked out and compared
    // whole.
    switch (request.type & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Button { QMessageBox::StandardButton button; int answer; };
    // The order of the entries matters: the default button is counted in it, and the first entry
    // is the fallback answer.
    std::vector<Button> buttons;
    switch (request.type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY},
                   {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO},
                   {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    // Covers MB_OK as well as any button set not listed above.
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const Button& b : buttons)
        set |= b.button;
    box.setStandardButtons(set);
    // The field counts from zero in steps of 0x100: MB_DEFBUTTON2 gives 1, which makes No the
    // default of a Yes/No box. A number past the last button falls back to the first.
    const size_t def = (request.type & MB_DEFMASK) >> 8;
    box.setDefaultButton(buttons[def < buttons.size() ? def : 0].button);
    const int result = box.exec();
    // exec returns the standard button pressed, which is turned into the ID that callers of the
    // system's message box expect.
    for (const Button& b : buttons) {
        if (result == b.button)
            return b.answer;
    }
    // Closed with Escape or the window's close box.
    for (const Button& b : buttons) {
        if (b.answer == IDCANCEL || b.answer == IDNO)
            return b.answer;
    }
    // Reached by sets with neither Cancel nor No: a plain OK box answers IDOK, and
    // Abort/Retry/Ignore answers IDABORT.
    return buttons.front().answer;
}

}  // namespace

void InstallWidgetMessageBox() { SetMessageBoxShower(ShowBox); }
