// Texts fixed when the program is built: the maker's credit and contacts.
#pragma once

#include <QString>

namespace mrl::about {

// The author credit, the contact address and the two telephone numbers of the credits.
QString authorCredit();
QString contactEmail();
QString contactPhone();
QString answeringMachinePhone();

} // namespace mrl::about
