// What the composition root installs for the store of the project settings: a lookup of the
// store of the moment (the project-database manager is made again after a release). The manager
// that sets itself while it lives (SetProjPrefStore) stands in for it where no program installs
// one.
#pragma once

#include <functional>

class RProjPrefStore;

void SetProjPrefStoreLookup(std::function<RProjPrefStore*()> lookup);
