// Qt's own Russian texts for the standard dialogs (the font dialog, its buttons), so that a
// Russian program shows no English dialog.
#pragma once

class QCoreApplication;
class QTranslator;

namespace mrl::ui {

// Installs Qt's Russian translation, looked for in the album's runtime folder first, then in
// the system's Qt translations; returns it (owned by the application), or nullptr when
// neither has it and the dialogs stay as Qt writes them.
QTranslator* installQtTranslations(QCoreApplication& application);

} // namespace mrl::ui
