// The images the drawing lists show for drawing records and pages.
#pragma once

// The drawing lists' image of a list icon 0 to 10 (GetDwgTagIcon); -1 for other codes.
int GetDwgStatusImage(int icon);
// The icons of drawings and pages that hold measurements.
bool IsDwgIconWithDoxes(int icon);
