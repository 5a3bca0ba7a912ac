#pragma once
// The one way to show a short message (title, text) to the user. The shell
// installs the sink that draws it; without one, or when drawing fails, the
// message goes to the console only. The sink lives in the engine's
// UserMessages (services/user_messages.h); these free functions reach that
// one (transitional: code handed the UserMessages calls its display(),
// setSnackbarSink() and so on).
#include "services/user_messages.h"

#include <QString>
#include <functional>

namespace mahal {

void setSnackbarSink(SnackbarSink sink);
void displaySnackbar(const QString& title, const QString& message);

// Takes the message shown now away early when it is still this one: a wait
// message whose request has ended without a message of its own. A later
// message, shown in its place, stays.
void setSnackbarEnd(SnackbarEnd end);
void endSnackbar(const QString& title, const QString& message);

}  // namespace mahal
