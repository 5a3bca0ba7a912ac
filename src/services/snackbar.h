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

}  // namespace mahal
