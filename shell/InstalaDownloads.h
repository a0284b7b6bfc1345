#pragma once
// Puts the download services into the slots that reach them: the main window's update check and its
// command, the login dialog's program update, and the browser runtime download (only when its archive
// digest is set: this program links no browser, so the runtime is an optional bundle).
void InstalaDownloads();
