// The maker's web pages that the Help menu opens in the browser. Each address is a setting
// whose default is the built-in address.
#pragma once

#include "platform/wintypes.h"

#include <QString>

#include <span>

struct RWebPage {
    UINT cmd;
    const char* setting;
    const char* address;  // the built-in address
};

std::span<const RWebPage> WebPages();
// The page's address: its setting when present, else the built-in one; empty for a command
// that is no web page.
QString WebPageUrl(UINT cmd);
// Opens the page in the browser; false (after the message) when it could not be opened.
bool OpenWebPage(UINT cmd);
