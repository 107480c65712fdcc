// Texts fixed when the program is built: its version and the maker's credit and contacts.
#pragma once

#include <QString>

namespace SysDocs {

// The version of the program file at `programPath` ("2.1"): the version compiled into this
// program when the path names the running program file, otherwise empty. A build without a
// version gives the empty text.
QString GetFileVersionText(const QString& programPath);

} // namespace SysDocs

namespace mrl::about {

// The author credit, the contact address and the two telephone numbers of the credits.
QString authorCredit();
QString contactEmail();
QString contactPhone();
QString answeringMachinePhone();

} // namespace mrl::about
