#include "platform/sound/SoundModule.h"

#include <QCoreApplication>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include <type_traits>

namespace {

// A sound that never reaches the playing state (no device, a file it cannot read) is freed after
// this long all the same.
constexpr int kLongestPlayMs = 10000;

} // namespace

extern "C" Q_DECL_EXPORT void lumikoPlaySound(const QString& file)
{
    static_assert(std::is_same_v<decltype(&lumikoPlaySound), platform::sound::PlayFunction>);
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
