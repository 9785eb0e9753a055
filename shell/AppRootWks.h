// The composition root's part for the quantity worksheet window: its command, what the change
// broadcast and the command manager tell it, and what it asks of them.
#pragma once

void InstallItemTree();
