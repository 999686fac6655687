#include "people/model/Friends.h"

namespace {
const QString placeholderName = QStringLiteral("Нету друзей онлайн");
}

Friends::Friends() : Friends(QString(), QString(), QStringLiteral("?"), QStringLiteral("hatred.png"))
{
}

// The other four values, friendId among them, stay absent until their setters are called.
Friends::Friends(Text link, Text name, Text status, Text imageFilePath)
    : friendsUrl_(std::move(link)), friendsName_(std::move(name)), friendsStatus_(std::move(status)),
      imageFilePath_(std::move(imageFilePath))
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
    return friendsName_ == placeholderName;
}
