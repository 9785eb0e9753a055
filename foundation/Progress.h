// What long operations outside the window layer need of a progress window: text lines and a
// poll that keeps the program alive and tells whether the user cancelled.
#pragma once

#include <QString>

class RProgress {
public:
    virtual ~RProgress() = default;
    // The text line of a control of the window's layout.
    virtual void SetItemText(int id, const QString& text) = 0;
    // How far the operation got, 0 to 100; a window without a bar shows nothing of it.
    virtual void SetPercent(int percent) {}
    // Handles the events waiting; 0 once the user cancelled.
    virtual int PumpMessages() = 0;
};
