// Fuzzes the INI parser and writer: any bytes parse, untouched files come back byte for
// byte, every listed key is found, and a value written reads back.
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "platform/AppError.h"
#include "services/ini/IniDocument.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    mrl::IniDocument document = mrl::IniDocument::fromBytes(bytes);
    check(document.toBytes() == bytes);

    const QStringList sections = document.sectionNames();
    for (const QString& section : sections) {
        for (const QString& key : document.keyNames(section))
            check(document.value(section, key).has_value());
    }

    const QString section = sections.isEmpty() ? QStringLiteral("New") : sections.front();
    const QString key = QStringLiteral("Key");
    const QString value = QStringLiteral("значение \"1\"");
    try {
        document.setValue(section, key, value);
    } catch (const mrl::AppError&) {
        return 0; // a name the file's encoding cannot hold
    }
    const mrl::IniDocument reread = mrl::IniDocument::fromBytes(document.toBytes());
    check(reread.value(section, key) == value);
    check(reread.sectionNames().size() == sections.size() + (sections.isEmpty() ? 1 : 0));
    // Writing the same value again changes nothing.
    check(!document.setValue(section, key, value));
    return 0;
}
