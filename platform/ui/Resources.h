#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

class QWidget;

namespace platform {

// The pictures and the sound the app ships, found by name ("settings.png", "bloop4.wav") in the
// resources folder that the build draws, and pictures decoded from downloaded data.
class Resources {
public:
    // The folder the names are looked up in; tests may point it elsewhere (an empty path goes
    // back to the build's folder).
    static QString directory();
    static void setDirectory(const QString& path);

    // The file of a shipped name, or the empty text when the name is not a plain file name of
    // the folder (names may come from fetched pages) or nothing is shipped under it.
    static QString path(const QString& name);
    static bool has(const QString& name);

    // A shipped picture, drawn at twice its size in points (device pixel ratio 2). A name with
    // nothing shipped under it gives a null picture and a log line.
    static QImage image(const QString& name);
    static QPixmap pixmap(const QString& name);

    // Picture data as a server sent it (JPEG, PNG, GIF). Empty, truncated or undecodable data
    // gives a null image; the image's pixels are its points (device pixel ratio 1). A picture
    // larger than 2048 x 4096, or than `largest` when that is valid, is scaled down to fit, and
    // one that would take more than 64 MB to decode is refused.
    static QImage decodePicture(const QByteArray& data, QSize largest = {});
    // The format picture data is in ("jpeg", "png", "gif"), by its content; empty when unknown.
    static QByteArray pictureFormat(const QByteArray& data);
};

// The dynamic property that names the shipped picture a widget shows (null when it shows none),
// so that the view tree can be dumped with it.
inline constexpr char kPictureProperty[] = "lumikoPicture";
void markPicture(QWidget* widget, const QString& name);

} // namespace platform
