// The typed-value editor base.
#include "editing/editor/MeasEdit.h"

CSbvMeasEdit::~CSbvMeasEdit() = default;
