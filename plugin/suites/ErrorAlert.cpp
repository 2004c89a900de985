/*
 * Builds an alert text from a status code: the message from the first matching table row, cut to a
 * maximum length, then a second line holding the code itself. It then shows that text in the
 * host's error alert. The no-error code and the stop code produce empty text, so no alert is shown
 * for them.
 */
#include "ErrorAlert.h"

#include "suites/AIError.h"
#include "suites/Suites.h"

#include <cstdint>
#include <cstdio>

namespace curvicraft {

namespace {

constexpr CCErr kStopErr = CC_FOURCC('S', 'T', 'O', 'P');
constexpr const char* kUnknownMessage = "Unknown error.";
constexpr const char* kMemoryMessage = "The filter cannot complete because there isn't enough memory (RAM) available.";
constexpr std::size_t kMaxMessageBytes = 239;

struct ErrorRow {
    CCErr code;
    const char* message;
};

// In lookup order; the first row with a code wins. The table ends with code 0.
constexpr ErrorRow kErrorTable[] = {
    {-108, kMemoryMessage},
    {271, kMemoryMessage},
    {CC_FOURCC('S', 'E', 'G', 'M'), "The filter cannot complete because a path has too many anchor points."},
    {CC_FOURCC('N', 'E', 'S', 'S'), "The filter cannot complete because a layer is locked or invisible."},
    {CC_FOURCC('!', 's', 'e', 'l'), "You must select a path first."},
    {CC_FOURCC('f', 'L', 't', 'P'), "For type on a path, select only the path."},
    {CC_FOURCC('i', 'N', 't', 'P'), "Your selection includes the text path."},
    {CC_FOURCC('i', 'U', 'n', 'T'), "The selection includes a locked or hidden object within the group."},
    {CC_FOURCC('A', 'q', 's', 'F'), ""},
    {CC_FOURCC('i', 'o', 'E', 'r'), "The files necessary to start Curvicraft cannot be found or are not readable."},
    {CC_FOURCC('E', 'L', 'I', 'O'), "Your selection includes unrelated objects which cannot be processed."},
    {CC_FOURCC('U', 'n', 'E', 'x'),
     "A path with more than a basic Appearance (including compound shapes as a result of applying pathfinder "
     "effects) must be expanded first by selecting the Expand Appearnce command."},
    {CC_FOURCC('?', '?', '?', '?'), kUnknownMessage},
    {0, nullptr},
};

std::string codeText(CCErr code)
{
    const auto u = static_cast<std::uint32_t>(code);
    const std::uint32_t upper = u >> 16;
    // Codes whose upper 16 bits are all zeros or all ones are printed as signed decimals: -108 is
    // 0xFFFFFF94 and prints as "-108", and 271 prints as "271".
    if (upper == 0x0000 || upper == 0xFFFF) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(code));
        return buffer;
    }
    std::string text;
    // Any other code is printed as its four bytes from the most significant byte down, each as a
    // character.
    for (int shift = 24; shift >= 0; shift -= 8)
        text += static_cast<char>((u >> shift) & 0xff);
    return text;
}

} // namespace

std::string errorAlertText(CCErr code)
{
    if (code == kCCNoErr || code == kStopErr)
        return {};
    std::string message;
    // The scan stops at the row whose message is null; that row's code is never compared.
    for (const ErrorRow* row = kErrorTable; row->message != nullptr; ++row)
        if (row->code == code) {
            message = row->message;
            break;
        }
    // A code with no row, or one whose row has empty text, gets the unknown-error message.
    if (message.empty())
        message = kUnknownMessage;
    if (message.size() > kMaxMessageBytes)
        message.resize(kMaxMessageBytes);
    return message + "\n" + codeText(code);
}

void showErrorAlert(CCErr code)
{
    const std::string text = errorAlertText(code);
    if (text.empty())
        return;
    // A failure of the alert itself is thrown as ai::Error rather than returned, so callers of
    // this void function must be ready for the exception.
    if (CCErr err = sUser->ErrorAlert(text.c_str()))
        throw ai::Error(err);
}

} // namespace curvicraft
