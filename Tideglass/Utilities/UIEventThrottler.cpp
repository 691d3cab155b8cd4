/*
 * Restarts a repeating global-queue timer on each throttle call, so only the newest action runs,
 * one interval later and then every interval.
 */
#include "Utilities/UIEventThrottler.h"

namespace Tideglass {

void UIEventThrottler::throttle(std::function<void()> action) {
    cancelAll();
    timer = DispatchSourceTimer::make(DispatchQueue::global(DispatchQoS::defaultQoS));
    timer->schedule(DispatchTime::now() + interval, interval, 0);
    timer->setEventHandler(std::move(action));
    timer->resume();
}

void UIEventThrottler::cancelAll() {
    if (timer) {
        timer->cancel();
        timer.reset();
    }
}

} // namespace Tideglass
