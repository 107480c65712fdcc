// The About box as the program shows it for itself.
#pragma once

class TfrmAbout;

namespace mrl::about {

// Fills `about` with the program's credits and shows it modally; returns when it is closed.
void showProgramCredits(TfrmAbout& about);

} // namespace mrl::about
