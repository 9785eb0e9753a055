// What the composition root installs for the store of drawings made without one: a lookup of the
// project-database manager of the moment. The manager that sets itself while it lives
// (SetDefaultDwgStore) stands in for it where no program installs one.
#pragma once

#include <functional>

class RDwgStore;

void SetDefaultDwgStoreLookup(std::function<RDwgStore*()> lookup);
