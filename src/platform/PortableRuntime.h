// Start-up of a program that runs from a portable album: the album's launcher starts it
// through the C library and dynamic loader in the album's runtime folder. Qt's plug-ins,
// fonts and translations then come from that folder too, never from the host's Qt, while the
// programs the album starts (the file manager, the desktop's settings tools) get the host's
// environment exactly as the launcher found it.
#pragma once

namespace mrl {

// The variable by which an album's editor tells the new album it starts that it is new.
inline constexpr char kNewAlbumVariable[] = "MRL_NEW_ALBUM";
// True when the new-album command of an album's editor started the program (known once
// prepareRuntime has run).
bool startedAsNewAlbum();

// Before the QApplication exists: takes what the launcher handed over (the program file's
// path) out of the environment, and when running from the album points Qt at the album's
// plug-ins, the xcb platform and, on a system without a font set-up of its own, the album's
// fontconfig file.
void prepareRuntime();

// Once the QApplication exists: registers the album's fonts, and gives the environment back
// as the launcher found it.
void finishRuntime();

} // namespace mrl
