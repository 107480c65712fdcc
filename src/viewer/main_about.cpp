// The viewer's About command.
#include "viewer/main.h"

// The About box comes with its own window.
void TfrmMRL::tbnAboutClick() {}
