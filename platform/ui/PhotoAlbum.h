#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

namespace platform {

// The phone's photo album: the user's Pictures folder, "Lumiko/" inside it. A saved picture gets
// a file of its own, named after the moment it was saved, never over a file that is there, and
// appears whole or not at all (written beside, then renamed into place).
class PhotoAlbum {
public:
    // The picture and the reason it was not saved (empty when it was).
    using Completion = std::function<void(const QImage& image, const QString& error)>;

    // Saves image on a thread of its own: as JPEG when cameAs (the format its data was decoded
    // from, "jpeg", "png", "gif") says JPEG, else as PNG, which keeps every pixel. done runs on the
    // main thread afterwards, as long as target (the screen that saves) is still there. A null
    // image or a folder that cannot be written is a log line and an error for done, never more.
    static void save(const QImage& image, const QByteArray& cameAs, QObject* target, Completion done);

    // The folder the pictures go to.
    static QString folder();
};

} // namespace platform
