#include "people/model/Friends.h"

namespace {
const QString placeholderName = QStringLiteral("Нету друзей онлайн");
}

Friends::Friends() : Friends(QString(), QString(), QStringLiteral("?"), QStringLiteral("hatred.png"))
{
}

Friends::Friends(Text link, Text name, Text status, Text imageFilePath)
    : m_friendsUrl(std::move(link)), m_friendsName(std::move(name)), m_friendsStatus(std::move(status)),
      m_imageFilePath(std::move(imageFilePath))
{
}

Friends Friends::setFriend(Text link, Text name, Text status, Text imageFilePath)
{
    return Friends(std::move(link), std::move(name), std::move(status), std::move(imageFilePath));
}

Friends Friends::placeholder()
{
    return Friends(QStringLiteral("none"), placeholderName, QStringLiteral("?"),
                   QStringLiteral("sadsmiley.png"));
}

bool Friends::isPlaceholder() const
{
    return m_friendsName == placeholderName;
}
