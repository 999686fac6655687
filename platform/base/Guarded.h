#pragma once

#include <mutex>
#include <utility>

namespace platform {

// A value read and replaced whole under its own lock: a reader gets the old or the new value,
// never a mixture, and keeps its copy however long it needs it.
template <typename T>
class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T value) : m_value(std::move(value)) {}
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    T get() const
    {
        std::lock_guard guard(m_lock);
        return m_value;
    }

    void set(T value)
    {
        std::lock_guard guard(m_lock);
        m_value = std::move(value);
    }

private:
    mutable std::mutex m_lock;
    T m_value{};
};

// The one-instance pattern: created on first use (C++ guarantees one thread-safe construction),
// kept until the process ends, neither copyable nor movable.
#define LUMIKO_ONE_INSTANCE(Class)                                                                   \
public:                                                                                              \
    static Class& sharedInstance()                                                                   \
    {                                                                                                \
        static Class* instance = new Class();                                                        \
        return *instance;                                                                            \
    }                                                                                                \
    Class(const Class&) = delete;                                                                    \
    Class& operator=(const Class&) = delete;                                                         \
    Class(Class&&) = delete;                                                                         \
    Class& operator=(Class&&) = delete;                                                              \
                                                                                                     \
private:                                                                                             \
    Class();

} // namespace platform
