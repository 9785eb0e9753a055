// Keeps the automation library's extension templates in step with the standards database
// while the library stays loaded in a client.
#pragma once

// Reloads the templates when the standards' change count moved since they were loaded, or
// always when forced.
void RefreshExtTemplates(bool force);
