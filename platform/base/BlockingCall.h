#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform {

// A call that blocks its caller, such as a page fetch, made so that the window stays alive while
// it runs on the main thread. BlockingCall::run(work) gives work's result as a plain call would.
// Off the main thread it is a plain call. On the main thread work runs on a worker thread and,
// until it ends, the main loop keeps turning (a QEventLoop that the work's end quits, so the
// thread sleeps between events): the window paints, spinners turn and the window manager gets
// its answers. User input is held back meanwhile and then dropped, not delivered later: a tap made
// under the activity overlay was aimed at a screen the answer is about to change, and the overlay
// takes every touch anyway.
//
// What may run meanwhile, on the main thread: timers (spinners, animations, repeating checks),
// work handed over with RunLoop::post, the answers of asynchronous transfers and window events
// other than input. Any of them may ask for another blocking call. That call waits its turn: its
// work starts once the earlier work has ended (the main thread's calls reach the network one at a
// time, in the order asked) and it waits without turning the loop, so waits never nest. The
// earlier caller resumes after it, as the stack unwinds. Work must not wait for the main thread.
class BlockingCall {
public:
    template <typename Work> static std::invoke_result_t<Work&> run(Work&& work)
    {
        using Result = std::invoke_result_t<Work&>;
        if constexpr (std::is_void_v<Result>) {
            wait([&work] { work(); });
        } else {
            std::optional<Result> result;
            wait([&] { result.emplace(work()); });
            return std::move(*result);
        }
    }

private:
    // Runs work to its end as described above; an exception it throws is thrown again here.
    static void wait(const std::function<void()>& work);
};

} // namespace platform
