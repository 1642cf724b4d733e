#pragma once
// Offering a newer version: the server's message in a Yes/No box; Yes opens
// the download address and ends the program.
#include "core/connection/login.h"

#include <functional>

class QWidget;

namespace tolvane {

class UrlOpener;

// Returns true when the user took the update (the program is then ending).
bool OfferUpdate(QWidget* owner, const UpdateNotice& notice, UrlOpener& opener,
                 const std::function<void()>& endProgram);

}  // namespace tolvane
