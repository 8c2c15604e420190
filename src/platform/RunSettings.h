#pragma once
// The program keeps nothing between runs. Qt's own dialogs would: the file
// dialog stores its history, last folder and column layout, the colour
// dialog its custom colours, in QtProject.conf under the user's config folder
// (under "/" when HOME is unset), and read them back at the next start.

// Points Qt's per-user settings at a place no file can be made in, so that
// nothing is read from or written to the user's folders. Call before the
// application is created.
void KeepNoSettingsOnDisk();
