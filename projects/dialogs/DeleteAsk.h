// The layout the delete confirmations share: the question, one check box, Cancel and Delete.
#pragma once

class QCheckBox;
class QDialog;
class QString;

// Lays the dialog out with the title and question; the check box, of that text and object name.
QCheckBox* LayOutDeleteAsk(QDialog& dialog, const QString& title, const QString& question, const QString& checkText,
                           const QString& checkName);
