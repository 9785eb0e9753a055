// "Log In then Close Window": the Box sign-in page opens in the desktop's browser from here;
// closing the window (or OK) ends the sign-in and the token call decides.
#pragma once

#include <QDialog>

class CBoxDlgAuth : public QDialog {
public:
    explicit CBoxDlgAuth(QWidget* parent = nullptr);
    void SetUrl(const QString& url);

    // The sign-in window of BoxSignIn: this dialog, run modally over the parent.
    static void Install(QWidget* (*parent)());

private:
    QString m_url;
};
