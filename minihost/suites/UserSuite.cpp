// User alerts, questions, cursors and number formatting. minihost shows alerts as "alert TEXT",
// questions as "confirm TEXT" (answered from the queue a session fills, yes when it is empty) and
// cursor changes as "cursor ID".
#include "LiveEffects.h"
#include "SuiteSupport_p.h"
#include "Suites_p.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>

namespace minihost::suites {

namespace {

// Per-host state; reset whenever another host becomes current.
struct UserState {
    // This is compared with Host::current() on each access, so switching to another host, or back
    // to an earlier one, wipes the cursor, the manager count and the queued answers.
    const Host* owner = nullptr;
    int cursor = -1;
    // Managers handed out and not yet disposed; DisposeCursorResourceMgr refuses once this reaches
    // 0.
    int cursorManagers = 0;
    std::deque<bool> answers;
};

UserState& state()
{
    static UserState s;
    if (s.owner != Host::current()) {
        s = UserState{};
        s.owner = Host::current();
    }
    return s;
}

// Every manager is this same address, so SetCursor and the dispose call accept only it.
int gCursorToken; // the address stands for the resource manager

CCErr ErrorAlert(const char* text)
{
    if (!Host::current())
        return kCCCantErr;
    if (!text)
        return kCCBadParameterErr;
    return guarded([&] {
        Host::current()->emit("alert", text);
        return kCCNoErr;
    });
}

CCErr CreateCursorResourceMgr(CCPluginRef, void** resources)
{
    if (!Host::current())
        return kCCCantErr;
    if (!resources)
        return kCCBadParameterErr;
    ++state().cursorManagers;
    *resources = &gCursorToken;
    return kCCNoErr;
}

CCErr DisposeCursorResourceMgr(void* resources)
{
    if (resources != &gCursorToken || state().cursorManagers == 0)
        return kCCBadParameterErr;
    --state().cursorManagers;
    return kCCNoErr;
}

CCErr SetCursor(int32_t cursorId, void* resources)
{
    if (!Host::current())
        return kCCCantErr;
    if (resources != &gCursorToken)
        return kCCBadParameterErr;
    UserState& s = state();
    // The cursor starts at -1, so the first SetCursor with any other id emits; repeating the same
    // id emits nothing.
    if (s.cursor == cursorId)
        return kCCNoErr;
    s.cursor = cursorId;
    return guarded([&] {
        Host::current()->emit("cursor", std::to_string(cursorId));
        return kCCNoErr;
    });
}

CCErr NumberToString(double value, int16_t precision, char* buffer, int32_t capacity)
{
    if (!buffer || capacity <= 0)
        return kCCBadParameterErr;
    // Precision is clamped to 0..15 digits after the point: 20 becomes 15 and -3 becomes 0.
    if (precision < 0)
        precision = 0;
    if (precision > 15)
        precision = 15;
    if (!std::isfinite(value)) {
        buffer[0] = 0;
        return kCCBadParameterErr;
    }
    char text[400];
    // The last byte of text is kept back for the terminator written below; fixed notation of the
    // largest double still fits.
    auto [end, ec] = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, precision);
    if (ec != std::errc())
        return kCCBadParameterErr;
    *end = 0;
    // Trailing zeros, then a bare point, are trimmed only when a point is present, so 100 keeps
    // its zeros while 2.50 gives 2.5 and 3.00 gives 3.
    if (std::strchr(text, '.')) {
        while (end > text && end[-1] == '0')
            *--end = 0;
        if (end > text && end[-1] == '.')
            *--end = 0;
    }
    // A small negative can round to -0 after trimming: -0.001 at precision 2 is -0.00, then -0,
    // and is printed as 0.
    if (std::strcmp(text, "-0") == 0)
        std::strcpy(text, "0");
    std::size_t n = std::strlen(text);
    // Capacity must also hold the terminator; when it cannot, the buffer is left untouched.
    if (n + 1 > static_cast<std::size_t>(capacity))
        return kCCBadParameterErr;
    std::memcpy(buffer, text, n + 1);
    return kCCNoErr;
}

CCErr YesNoAlert(const char* text, CCBool32* yes)
{
    if (!Host::current())
        return kCCCantErr;
    if (!text || !yes)
        return kCCBadParameterErr;
    return guarded([&] {
        // The question is shown before the answer is taken, and each queued answer is used once,
        // oldest first.
        Host::current()->emit("confirm", text);
        UserState& s = state();
        bool answer = true;
        if (!s.answers.empty()) {
            answer = s.answers.front();
            s.answers.pop_front();
        }
        *yes = answer ? 1 : 0;
        return kCCNoErr;
    });
}

CCErr GetClockSeconds(std::int64_t* seconds)
{
    if (!seconds)
        return kCCBadParameterErr;
    *seconds = clockTicks() / 60;
    return kCCNoErr;
}

} // namespace

void queueConfirmAnswer(bool yes)
{
    // Goes to the current host's queue, so answers queued before another host becomes current are
    // dropped.
    state().answers.push_back(yes);
}

const CCUserSuite& user()
{
    static const CCUserSuite table{ErrorAlert, CreateCursorResourceMgr, DisposeCursorResourceMgr, SetCursor,
                                   NumberToString, YesNoAlert, GetClockSeconds};
    return table;
}

} // namespace minihost::suites
