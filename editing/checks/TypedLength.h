// Lengths the user types into the measuring tool's length and radius edits.
#pragma once

#include <QString>

// In feet and inches when "XHair/Dim" is 2, else as a decimal number of up to 6 decimals; false
// with the reason in error.
bool ParseTypedLength(const QString& text, double& value, QString& error);
