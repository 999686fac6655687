#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// Decoding of fetched pages.
class TextCodec {
public:
    // Through ICU's converter; absent when the bytes are not Windows-1251 text (a byte the
    // code page leaves unassigned), so that the caller can try another encoding.
    static std::optional<QString> decodeWindows1251(const QByteArray& bytes);

    // Invalid sequences become replacement characters (U+FFFD).
    static QString decodeUtf8(const QByteArray& bytes);
};

} // namespace platform
