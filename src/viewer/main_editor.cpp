// The viewer's editor command and its close query.
#include "viewer/main.h"

// The album editor comes with its own window.
void TfrmMRL::tbnOptionsClick() {}

bool TfrmMRL::FormCloseQuery() {
    return true;
}
