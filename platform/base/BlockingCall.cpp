#include "platform/base/BlockingCall.h"

#include "platform/base/RunLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThreadPool>

#include <exception>
#include <future>
#include <memory>

namespace platform {
namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

// Swallows every user input event of the main thread while it is installed on the application.
class InputDrop : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return isUserInput(event->type()); }
};

// Main thread only.
bool loopTurning = false;
int inputHolds = 0;
InputDrop* inputDrop = nullptr;

// Drops user input for as long as at least one of these lives.
class InputHold {
public:
    InputHold()
    {
        if (inputHolds++ == 0) {
            inputDrop = new InputDrop;
            QCoreApplication::instance()->installEventFilter(inputDrop);
        }
    }
    ~InputHold()
    {
        if (--inputHolds == 0) {
            delete inputDrop; // removes itself from the application's filters
            inputDrop = nullptr;
        }
    }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;
};

// One thread, so that the main thread's calls run one at a time, in the order asked. Kept for the
// life of the process: its destruction at exit would wait for a call under way.
QThreadPool& worker()
{
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *pool;
}

// What the worker tells the main thread: the loop to quit, while it runs.
struct Waiting {
    QEventLoop* loop = nullptr; // main thread only
};

} // namespace

void BlockingCall::wait(const std::function<void()>& work)
{
    if (!RunLoop::isMainThread()) {
        work();
        return;
    }
    const InputHold hold;
    auto waiting = std::make_shared<Waiting>();
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> done = finished->get_future();
    const bool turns = !loopTurning;
    worker().start([&work, waiting, finished, turns] {
        std::exception_ptr failure;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Handed over before the caller may go on, so that the application is still there.
        if (turns)
            RunLoop::post([waiting] {
                if (waiting->loop)
                    waiting->loop->quit();
            });
        if (failure)
            finished->set_exception(failure);
        else
            finished->set_value();
    });

    if (turns) {
        QEventLoop loop;
        waiting->loop = &loop;
        loopTurning = true;
        // Ends early only when the application quits; the wait below then stands in.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        loopTurning = false;
        waiting->loop = nullptr;
        // The input held back meanwhile reaches the filter now, which drops it.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    done.get();
}

} // namespace platform
