#include "platform/net/TextCodec.h"

#include <unicode/ucnv.h>

#include <limits>
#include <memory>

namespace platform {

std::optional<QString> TextCodec::decodeWindows1251(const QByteArray& bytes)
{
    if (bytes.size() >= std::numeric_limits<int32_t>::max())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("windows-1251", &status),
                                                                 ucnv_close);
    if (U_FAILURE(status))
        return std::nullopt;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // A single-byte code page gives one UTF-16 unit per byte; the extra one is for ICU's NUL.
    QString text(bytes.size() + 1, Qt::Uninitialized);
    const int32_t length =
        ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()), int32_t(text.size()),
                      bytes.constData(), int32_t(bytes.size()), &status);
    // The code page leaves 0x98 unassigned; ICU still hands it out as the C1 control U+0098.
    if (U_FAILURE(status) || text.left(length).contains(QChar(0x98)))
        return std::nullopt;
    text.truncate(length);
    return text;
}

QString TextCodec::decodeUtf8(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

} // namespace platform
