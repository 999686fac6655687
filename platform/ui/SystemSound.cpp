#include "platform/ui/SystemSound.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/sound/SoundModule.h"
#include "platform/ui/Resources.h"

#include <QLibrary>

#include <atomic>

namespace platform {
namespace {

std::atomic<int> plays{0};

// The sound module, loaded once, at the first sound; absent (with a log line) when it cannot be.
sound::PlayFunction player()
{
    static const sound::PlayFunction play = [] {
        QLibrary module(QStringLiteral(LUMIKO_SOUND_MODULE));
        const auto found = reinterpret_cast<sound::PlayFunction>(module.resolve(sound::kPlaySymbol));
        if (!found)
            Log::line(QStringLiteral("SystemSound: no sound module: %1").arg(module.errorString()));
        return found; // the module stays loaded: QLibrary unloads only when asked to
    }();
    return play;
}

void playOnMainThread(const QString& name)
{
    const QString file = Resources::path(name);
    if (file.isEmpty()) {
        Log::line(QStringLiteral("SystemSound: no sound \"%1\"").arg(name));
        return;
    }
    if (const sound::PlayFunction play = player())
        play(file);
}

} // namespace

void SystemSound::play(const QString& name)
{
    ++plays;
    Log::line(QStringLiteral("SystemSound: \"%1\"").arg(name));
    if (RunLoop::isMainThread())
        playOnMainThread(name);
    else
        RunLoop::post([name] { playOnMainThread(name); });
}

int SystemSound::playCount()
{
    return plays.load();
}

} // namespace platform
