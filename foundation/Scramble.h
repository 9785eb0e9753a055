// The text scrambler: RC4 keyed by a text, for values that must not be readable at a glance.
// It hides, it does not protect: secrets go to the secret store, not through this.
#pragma once

#include <QString>

// Flags of ScrambleText; the input and the output flags combine.
enum RScrambleFlag : unsigned {
    ScrHexIn = 1,   // input is hexadecimal text, two digits per byte
    ScrUrlIn = 2,   // without ScrHexIn: input is URL-encoded (%XX, '+' for a blank)
    ScrHexOut = 4,  // output as two upper-case hexadecimal digits per byte
    ScrUrlOut = 8,  // without ScrHexOut: output URL-escaped (%XX for all but letters and digits)
};

// Enciphering and deciphering are the same call with the same key: scramble with ScrHexOut,
// unscramble with ScrHexIn. Texts are taken as UTF-8 bytes; raw output (neither output flag)
// ends at the first zero byte and reads as RDecodeText does, so a value that the earlier program
// scrambled in its code page comes back whole. An empty key gives the empty text.
QString ScrambleText(const QString& input, const QString& key, unsigned flags);
