#include "platform/ui/SystemSound.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Resources.h"

#include <QCoreApplication>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include <atomic>

namespace platform {
namespace {

std::atomic<int> plays{0};

// A sound that never reaches the playing state (no device, a file it cannot read) is freed after
// this long all the same.
constexpr int kLongestPlayMs = 10000;

void playOnMainThread(const QString& name)
{
    const QString file = Resources::path(name);
    if (file.isEmpty()) {
        Log::line(QStringLiteral("SystemSound: no sound \"%1\"").arg(name));
        return;
    }
    auto* effect = new QSoundEffect(QCoreApplication::instance());
    const auto finish = [effect] { effect->deleteLater(); };
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect, finish] {
        if (!effect->isPlaying())
            finish();
    });
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect, finish] {
        if (effect->status() == QSoundEffect::Error)
            finish();
    });
    QTimer::singleShot(kLongestPlayMs, effect, finish);
    effect->setSource(QUrl::fromLocalFile(file));
    effect->play();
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
