// The composition root's part for the online services: the proxy settings and their dialog.
#pragma once

void InstallOnlineServices();
