// What the composition root installs for the doxels' store: a lookup of the store of the moment
// (the project-database manager is made again after a release). The manager that sets itself
// while it lives (SetDoxStore) stands in for it where no program installs one.
#pragma once

#include <functional>

class RDoxStore;

void SetDoxStoreLookup(std::function<RDoxStore*()> lookup);
