#include "core/model/Parser.h"

#include "core/model/Globals.h"
#include "core/model/Regex.h"

namespace {

const Regex photoSection(uR"re(Личные фотографии(.*?)<div id="menuCd">)re");
const Regex friendPhoto(uR"re(<img alt="Фото"\s(.*?)>-<)re");
const Regex source(uR"re(src="(.*?)")re");
const Regex caption(uR"re(<br/>(.*?)</p>)re");
const Regex categoryBlock(uR"re(Раздел:(.*?)Раздел:)re");
const Regex imageBlock(uR"re(<img class="image"(.*?) title)re");

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

// Where the line that holds `at` ends, its terminator included ("\r\n" is one).
qsizetype lineEndAfter(const QString& text, qsizetype at)
{
    while (at < text.size() && !isLineEnd(text[at]))
        ++at;
    if (at == text.size())
        return at;
    if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
        return at + 2;
    return at + 1;
}

} // namespace

std::optional<QStringList> Parser::getImagesPathes(const QString& page, QStringList& captions) const
{
    const auto section = photoSection.firstCapture(page);
    if (!section)
        return std::nullopt;
    QString text = checkforlinebreaksandmergethem(*section);
    text.replace('\n', ' ');
    auto& globals = Globals::sharedInstance();
    globals.setNextpicturepagelink(QString());

    if (globals.globalCurrentStatus() == Globals::Status::FriendAlbumChosen) {
        const auto photo = friendPhoto.firstCapture(text);
        if (!photo)
            return std::nullopt;
        text = *photo;
    }
    const auto address = getImagePath(text);
    if (!address)
        return std::nullopt;

    QString label = caption.firstCapture(text).value_or(QString());
    label.replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
    captions.append(label);
    return QStringList{*address};
}

Parser::Text Parser::getImagePath(const QString& text) const
{
    return source.firstCapture(text);
}

// The whole lines around the 100 characters from the first "src=" (a photo section is one
// line, so these are all of it), then the text once more from its third character on. The
// analyses after it read first matches, which lie in the first part.
QString Parser::checkforlinebreaksandmergethem(const QString& text) const
{
    const qsizetype at = text.indexOf(QStringLiteral("src="));
    if (at < 0)
        return text;
    qsizetype start = at;
    while (start > 0 && !isLineEnd(text[start - 1]))
        --start;
    const qsizetype last = qMin(at + 100, text.size()) - 1;
    const qsizetype length = lineEndAfter(text, last) - start;
    QString merged = text.left(length - 1);
    merged.append(QStringView(text).mid(start + 2));
    return merged;
}

Parser::Text Parser::getImgUrl(const QString& page) const
{
    // The "Раздел:" block decides when there is one, even when it holds no picture.
    auto block = categoryBlock.firstCapture(page);
    if (!block)
        block = imageBlock.firstCapture(page);
    return block ? source.firstCapture(*block) : std::nullopt;
}
