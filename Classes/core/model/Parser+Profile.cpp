/*
 * Gets a friend's questionnaire in two text searches with one blocking fetch between them: the
 * friend's main page gives the link, and the page behind it gives one line per entry. The patterns
 * stop at a line end, so each match must lie within one line of the page.
 */
#include "core/model/Parser.h"

#include "core/model/Regex.h"
#include "core/model/WapConnector.h"

namespace {

// The questionnaire's link is the first link between the words "Форум" and "Анкета".
const Regex forumToQuestionnaire(uR"re(Форум(.*?)Анкета)re");
const Regex quotedHref(uR"re(href="(.*?)")re");
const Regex writeLink(uR"re(Написать сообщение<go href="(.*?)")re");
const Regex entryBlock(uR"re(<div class="uic">(.*?)<\/div><\/div>)re");
const Regex entryLabel(uR"re((.*?)<br \/><div class="v">)re");

} // namespace

QStringList Parser::parseFriendProfile(const QString& page) const
{
    // Without a link there is no questionnaire to fetch: the profile is empty either way.
    const Text link = questionnaireLink(page);
    if (!link)
        return QStringList();
    return questionnaireEntries(WapConnector::sharedInstance().getSyncData(*link));
}

Parser::Text Parser::questionnaireLink(const QString& friendPage) const
{
    const Text between = forumToQuestionnaire.firstCapture(friendPage);
    // A missing stretch becomes the empty text, which holds no href, so both misses end as an
    // absent link.
    return quotedHref.firstCapture(between.value_or(QString()));
}

QStringList Parser::questionnaireEntries(const QString& questionnaire) const
{
    QStringList lines;
    const QString valueMark = QStringLiteral("v\">");
    for (const QString& block : entryBlock.allCaptures(questionnaire)) {
        const QString label = entryLabel.firstCapture(block).value_or(QString());
        const qsizetype mark = block.indexOf(valueMark);
        // Label "Город" and value "Москва" give "ГородМосква", with nothing in between. A block
        // without the mark has no label either, because entryLabel ends in the same mark, and is
        // kept whole.
        lines.append(label + (mark < 0 ? block : block.mid(mark + valueMark.size())));
    }
    return lines;
}

Parser::Text Parser::writeMessageLink(const QString& friendPage) const
{
    return writeLink.firstCapture(friendPage);
}
