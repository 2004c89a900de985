// Timers and the browser. A timer sends "AI Timer" / "AI Go" every `period` ticks (sixtieths of a second)
// while it is active; time passes only when the host is told to wait, so runs are reproducible. The
// browser is always there: opening a page shows "open-url URL".
#include "LiveEffects.h"
#include "SuiteSupport_p.h"
#include "Suites_p.h"

#include <limits>

namespace minihost::suites {

namespace {

struct Timer {
    std::uintptr_t handle = 0;
    std::string name;
    std::int32_t period = 1;
    bool active = true;
    std::int64_t due = 0; // the tick of its next message
};

struct TimerState {
    std::vector<Timer> timers;
    std::int64_t now = 0;
    std::uintptr_t nextHandle = 0x90000;
};

TimerState& state()
{
    return perHost<TimerState>();
}

Timer* findTimer(CCTimerHandle h)
{
    for (Timer& t : state().timers)
        if (t.handle == reinterpret_cast<std::uintptr_t>(h))
            return &t;
    return nullptr;
}

CCErr AddTimer(CCPluginRef plugin, const char* name, int32_t period, CCTimerHandle* timer)
{
    Host::Impl* impl = currentImpl();
    if (!impl)
        return kCCCantErr;
    if (!impl->isPlugin(plugin) || !name || !timer || period <= 0)
        return kCCBadParameterErr;
    return guarded([&] {
        TimerState& s = state();
        Timer t;
        t.handle = s.nextHandle += 16;
        t.name = name;
        t.period = period;
        t.due = s.now + period;
        s.timers.push_back(t);
        *timer = reinterpret_cast<CCTimerHandle>(t.handle);
        return kCCNoErr;
    });
}

CCErr SetTimerActive(CCTimerHandle timer, CCBool32 active)
{
    Timer* t = findTimer(timer);
    if (!t)
        return kCCStaleHandleErr;
    if (active && !t->active)
        t->due = state().now + t->period; // a whole period from now
    t->active = active != 0;
    return kCCNoErr;
}

CCErr SetTimerPeriod(CCTimerHandle timer, int32_t period)
{
    Timer* t = findTimer(timer);
    if (!t)
        return kCCStaleHandleErr;
    if (period <= 0)
        return kCCBadParameterErr;
    t->period = period;
    t->due = state().now + period;
    return kCCNoErr;
}

CCBool32 IsBrowserAvailable()
{
    return 1;
}

CCErr OpenURL(const char* url)
{
    if (!Host::current())
        return kCCCantErr;
    if (!url || !*url)
        return kCCBadParameterErr;
    return guarded([&] {
        Host::current()->emit("open-url", url);
        return kCCNoErr;
    });
}

} // namespace

const CCTimerSuite& timer()
{
    static const CCTimerSuite table{AddTimer, SetTimerActive, SetTimerPeriod};
    return table;
}

const CCURLSuite& url()
{
    static const CCURLSuite table{IsBrowserAvailable, OpenURL};
    return table;
}

} // namespace minihost::suites

namespace minihost {

void dropTimers()
{
    suites::state().timers.clear();
}

CCErr waitTicks(Host& host, std::int64_t ticks)
{
    if (ticks < 0)
        return kCCBadParameterErr;
    suites::TimerState& s = suites::state();
    const std::int64_t end = s.now + ticks;
    CCErr first = kCCNoErr;
    for (;;) {
        // The timer due soonest (the first added among equals); the plug-in may change timers as it goes.
        std::uintptr_t next = 0;
        std::int64_t due = std::numeric_limits<std::int64_t>::max();
        for (const suites::Timer& t : s.timers)
            if (t.active && t.due <= end && t.due < due) {
                due = t.due;
                next = t.handle;
            }
        if (!next)
            break;
        s.now = due;
        suites::Timer* t = suites::findTimer(reinterpret_cast<CCTimerHandle>(next));
        t->due = due + t->period;
        if (!host.impl().pluginServing())
            continue;
        CCTimerMessage message{};
        message.timer = reinterpret_cast<CCTimerHandle>(next);
        CCErr err = host.send(kCCTimerCaller, kCCGoSelector, &message);
        if (first == kCCNoErr)
            first = err;
    }
    s.now = end;
    return first;
}

std::int64_t clockTicks()
{
    return suites::state().now;
}

} // namespace minihost
