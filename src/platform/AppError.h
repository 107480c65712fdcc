// The one exception type of the program: it carries the text the user is shown.
#pragma once

#include <stdexcept>

#include <QString>

namespace mrl {

class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& userText)
        : std::runtime_error(userText.toStdString()), text_(userText) {}
    const QString& text() const noexcept { return text_; }

private:
    QString text_;
};

} // namespace mrl
