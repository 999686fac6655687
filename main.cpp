/*
 * Registers a factory for MyAppDel2 under its name, then passes that same name to the shell's run.
 */
#include "core/MyAppDel2.h"
#include "platform/base/Application.h"
#include "shell/Shell.h"

int main(int argc, char** argv)
{
    platform::Application::registerDelegateClass(QStringLiteral("MyAppDel2"),
                                                 [] { return std::make_unique<MyAppDel2>(); });
    return shell::run(argc, argv, QStringLiteral("MyAppDel2"));
}
