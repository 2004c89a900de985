/*
 * Fills the About dialog's params with the version line wrapped in CDATA, reads the requested
 * phase and the link back from the panel's payload, and hands that link to the URL suite.
 */
#include "AboutCtrlr.h"

#include "suites/Suites.h"

namespace curvicraft {

const char* versionLine() noexcept
{
    return "Curvicraft 1.0.0";
}

CCErr AboutCtrlr::writeParams(SettingsWriter& stream)
{
    stream << "<version><![CDATA[" << versionLine() << "]]></version>";
    return kCCNoErr;
}

std::int16_t AboutCtrlr::readParams(std::string text)
{
    std::int16_t phase = 0;
    readTag<TagType::Short>(text, "phase", phase);
    readTag<TagType::Text>(text, "url", link_);
    return phase;
}

void AboutCtrlr::openLink()
{
    if (!link_[0] || !sURL || !sURL->IsBrowserAvailable())
        return;
    sURL->OpenURL(link_);
}

} // namespace curvicraft
