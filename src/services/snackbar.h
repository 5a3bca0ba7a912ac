#pragma once
// The one way to show a short message (title, text) to the user. The shell
// installs the sink that draws it; without one, or when drawing fails, the
// message goes to the console only.
#include <QString>
#include <functional>

namespace mahal {

// A sink returns false when it could not show the message.
using SnackbarSink = std::function<bool(const QString& title, const QString& message)>;
void setSnackbarSink(SnackbarSink sink);
void displaySnackbar(const QString& title, const QString& message);

// Takes the message shown now away early when it is still this one: a wait
// message whose request has ended without a message of its own. A later
// message, shown in its place, stays.
using SnackbarEnd = std::function<void(const QString& title, const QString& message)>;
void setSnackbarEnd(SnackbarEnd end);
void endSnackbar(const QString& title, const QString& message);

}  // namespace mahal
