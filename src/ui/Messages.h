// The program's plain message boxes: the application title and an OK button.
#pragma once

#include <QString>

class QWidget;

namespace mrl::ui {

inline const QString kApplicationTitle = QStringLiteral("Фотоальбом");

// Shows `text` modally and returns when the user closes the box.
void showPlainMessage(QWidget* parent, const QString& text);

} // namespace mrl::ui
