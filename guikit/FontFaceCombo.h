// The font-face choice of font dialogs.
#pragma once

class QComboBox;

// Fills a combo box with the face name of every font of the screen, each once.
void FillFontFaceCombo(QComboBox* combo);
