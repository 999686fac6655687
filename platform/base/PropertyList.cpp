#include "platform/base/PropertyList.h"

#include "platform/base/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <plist/plist.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

// Our files are a few small values or a page copy; anything far larger is not one of ours.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, PlistFree>;

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Opened without following a link and without waiting (a pipe with no writer would block), and
// kept only when it is a plain file.
int openPlainFile(const QByteArray& native)
{
    int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

bool writeAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= size_t(written);
    }
    return true;
}

bool writeNow(const QString& path, const PropertyList::Dictionary& dictionary);

// The writer thread: started by the first background write, drained and joined at exit.
class Writer {
public:
    static Writer& instance()
    {
        static Writer writer;
        return writer;
    }

    void post(const QString& path, const PropertyList::Dictionary& dictionary)
    {
        std::lock_guard guard(m_lock);
        m_pending.insert_or_assign(path, dictionary);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        m_changed.notify_all();
    }

    // Until no write of path (or of any path, when empty) is waiting or under way.
    void waitFor(const QString& path)
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [&] {
            if (path.isEmpty())
                return m_pending.empty() && m_running.isEmpty();
            return m_pending.find(path) == m_pending.end() && m_running != path;
        });
    }

    ~Writer()
    {
        {
            std::lock_guard guard(m_lock);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    Writer() = default;

    void run()
    {
        std::unique_lock lock(m_lock);
        for (;;) {
            m_changed.wait(lock, [&] { return m_stop || !m_pending.empty(); });
            if (m_pending.empty())
                return;
            const auto next = m_pending.begin();
            m_running = next->first;
            const QString path = m_running;
            const PropertyList::Dictionary dictionary = std::move(next->second);
            m_pending.erase(next);
            lock.unlock();
            writeNow(path, dictionary);
            lock.lock();
            m_running.clear();
            m_changed.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<QString, PropertyList::Dictionary> m_pending;
    QString m_running;
    bool m_stop = false;
    std::thread m_thread;
};

bool refuse(const QString& path, const QString& why)
{
    Log::line("property list " + QFileInfo(path).fileName() + " not written: " + why);
    return false;
}

} // namespace

std::optional<PropertyList::Dictionary> PropertyList::read(const QString& path)
{
    Writer::instance().waitFor(path);
    const Descriptor file(openPlainFile(QFile::encodeName(path)));
    if (file.fd() < 0)
        return std::nullopt;
    QByteArray bytes;
    char buffer[64 * 1024];
    while (bytes.size() <= kMaxFileSize) {
        const ssize_t got = ::read(file.fd(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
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
    Writer::instance().waitFor(path);
    return writeNow(path, dictionary);
}

void PropertyList::writeInBackground(const QString& path, const Dictionary& dictionary)
{
    Writer::instance().post(path, dictionary);
}

void PropertyList::finishBackgroundWrites()
{
    Writer::instance().waitFor(QString());
}

namespace {

bool writeNow(const QString& path, const PropertyList::Dictionary& dictionary)
{
    // libplist takes C strings: a NUL would silently cut the text there.
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it)
        if (it.key().contains(QChar(0)) || it.value().contains(QChar(0)))
            return refuse(path, QStringLiteral("a text holds a NUL character, which the file cannot keep"));

    const Node root(plist_new_dict());
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it)
        plist_dict_set_item(root.get(), it.key().toUtf8().constData(),
                            plist_new_string(it.value().toUtf8().constData()));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml)
        return false;
    const std::unique_ptr<char, decltype(&plist_to_xml_free)> owned(xml, plist_to_xml_free);
    if (length > kMaxFileSize)
        return refuse(path, QStringLiteral("more than a read takes (%1 bytes)").arg(length));

    // Written under a temporary name beside the file, then renamed over it: the rename replaces
    // whatever has the name, a link included. The temporary is locked while it is written, so that
    // a start's clean-up tells it from one that a killed write left.
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.fd() < 0)
        return false;
    const bool written = ::flock(file.fd(), LOCK_EX) == 0 && ::fchmod(file.fd(), 0600) == 0 &&
                         writeAll(file.fd(), xml, length) && ::fdatasync(file.fd()) == 0 &&
                         ::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0;
    if (!written)
        ::unlink(temporary.constData());
    return written;
}

} // namespace

void PropertyList::removeStaleTemporaries(const QString& path)
{
    const QFileInfo info(path);
    static const QRegularExpression suffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    const QDir dir = info.dir();
    for (const QString& name : dir.entryList({info.fileName() + QStringLiteral(".??????")},
                                             QDir::Files | QDir::Hidden | QDir::System)) {
        if (!suffix.match(name.mid(info.fileName().size())).hasMatch())
            continue;
        const QByteArray native = QFile::encodeName(dir.filePath(name));
        const Descriptor file(openPlainFile(native));
        // A writer holds its temporary's lock until the rename; a killed one holds nothing.
        if (file.fd() >= 0 && ::flock(file.fd(), LOCK_EX | LOCK_NB) == 0 && ::unlink(native.constData()) == 0)
            Log::line("property list " + name + ": a temporary left by an interrupted write removed");
    }
}

} // namespace platform
