#include "platform/base/PropertyList.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

namespace platform {
namespace {

// Our files are a few small values or a page copy; anything far larger is not one of ours.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, PlistFree>;

} // namespace

std::optional<PropertyList::Dictionary> PropertyList::read(const QString& path)
{
    // A pipe or a device would block the open or never end; their size() says nothing.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.isEmpty() || bytes.size() > kMaxFileSize)
        return std::nullopt;

    plist_t parsed = nullptr;
    plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &parsed);
    const Node root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;

    Dictionary dictionary;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(root.get(), &it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root.get(), it, &key, &value);
        if (!key)
            break;
        if (value && plist_get_node_type(value) == PLIST_STRING) {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(value, &length);
            dictionary.insert(QString::fromUtf8(key), QString::fromUtf8(text, qsizetype(length)));
        }
        std::free(key);
    }
    std::free(it);
    return dictionary;
}

bool PropertyList::write(const QString& path, const Dictionary& dictionary)
{
    const Node root(plist_new_dict());
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it)
        plist_dict_set_item(root.get(), it.key().toUtf8().constData(),
                            plist_new_string(it.value().toUtf8().constData()));

    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml)
        return false;
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(xml, length) == qint64(length);
    plist_to_xml_free(xml);
    return written && file.commit();
}

} // namespace platform
