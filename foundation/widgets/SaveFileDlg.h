// The file window for saving: the question before an existing file is replaced goes through
// the program's one message seam, and No keeps the window open for another name.
#pragma once

#include <QFileDialog>

class CRSaveFileDlg : public QFileDialog {
public:
    // The filter in Qt's form ("Name (*.ext);;All files (*)"); the default extension without
    // its dot is added to a typed name that has none.
    CRSaveFileDlg(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                  const QString& defExt);

    void accept() override;

    // The chosen path; empty when the user cancelled.
    static QString Ask(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                       const QString& defExt);
};
