// The About dialog: it shows the product's version line and opens the links the user clicks in it.
#pragma once

#include "panels/DialogCtrlr.h"

#include <cstddef>

namespace curvicraft {

// The version line the About dialog shows.
const char* versionLine() noexcept;

class AboutCtrlr : public DialogCtrlr {
  public:
    static constexpr std::size_t kLinkCapacity = 256; // 255 bytes and the NUL

    CCErr writeParams(SettingsWriter& stream) override;
    // Reads <phase> as the result and <url> into the link.
    std::int16_t readParams(std::string text) override;
    // Opens the link in the browser when the host can start one; an empty link opens nothing.
    void openLink() override;

    const char* link() const noexcept { return link_; }

  private:
    char link_[kLinkCapacity] = {};
};

} // namespace curvicraft
