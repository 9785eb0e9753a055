// The composition root's part for the online services: the proxy settings and their dialog,
// plan-room download links and the download queue.
#pragma once

void InstallOnlineServices();
