#pragma once

// What the app's benchmarks run in: private folders for the app's files, Qt's offscreen platform
// with the app's style, Google Benchmark's options read, and the app's log kept off the terminal.

#include "core/MyAppDel2.h"
#include "core/MyView.h"
#include "platform/base/Log.h"
#include "platform/net/CookieStore.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Style.h"
#include "platform/ui/TextField.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

struct AppBenchEnvironment {
    AppBenchEnvironment(int& argc, char** argv)
    {
        for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            qputenv(name, scratch.path().toUtf8());
        qputenv("LUMIKO_TMPDIR", (scratch.path() + "/tmp").toUtf8());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qt = std::make_unique<QApplication>(argc, argv);
        platform::Style::apply(*qt);
        benchmark::Initialize(&argc, argv);
        platform::Log::setEchoToStandardError(false);
        platform::Log::setFilePath(scratch.path() + "/bench.log");
    }

    QTemporaryDir scratch;
    std::unique_ptr<QApplication> qt;
};

// A fresh start on the login screen, with nothing of the last sign-in kept and the login and
// password typed in: the login button is the next step.
inline MyAppDel2& launchWithLoginTyped(const QString& login, const QString& password)
{
    platform::CookieStore::clear();
    auto owned = std::make_unique<MyAppDel2>();
    MyAppDel2& app = *owned;
    platform::Application::setDelegate(std::move(owned));
    app.applicationDidFinishLaunching();
    platform::Animations::settle(5000);
    app.myView()->textView()->setText(login);
    app.myView()->textView2()->setText(password);
    return app;
}
