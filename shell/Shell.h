#pragma once

#include <QString>

namespace shell {

// The process entry behind main(): makes the Qt application and the window, then launches the
// app's controller by its class name (or the gallery with --gallery) and runs the main loop,
// in a window for people or headless, driven by a script:
//   lumiko [--scale N] [--gallery]
//   lumiko --headless --script FILE --out DIR [--scale N] [--gallery]
// Answers the process's exit status.
int run(int argc, char** argv, const QString& controllerClass);

} // namespace shell
