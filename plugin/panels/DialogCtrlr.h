// The logic behind a dialog panel. A bridge owns one dialog controller and calls it to fill the payloads it
// sends (ranges and params), to read what the panel sends back, and to carry the dialog out or drop it.
#pragma once

#include "cc_types.h"
#include "settings/SettingsText.h"

#include <cstdint>
#include <string>

namespace curvicraft {

// Phase codes the dialog panels send in <phase>.
enum class DialogPhase : std::int16_t {
    Cancel = 0,
    Ok = 1,
    Preview = 2,
    OpenLink = 4,
};

class DialogCtrlr {
  public:
    DialogCtrlr() = default;
    DialogCtrlr(const DialogCtrlr&) = delete;
    DialogCtrlr& operator=(const DialogCtrlr&) = delete;
    virtual ~DialogCtrlr() = default;

    // The dialog's minimum-values and maximum-values fragments (nothing by default).
    virtual void writeMinValues(SettingsWriter& stream);
    virtual void writeMaxValues(SettingsWriter& stream);
    // The params fragment; a non-zero result stops the sending.
    virtual CCErr writeParams(SettingsWriter& stream);
    // Takes the panel's payload, stores the dialog's tags and returns the phase the panel asks for.
    virtual std::int16_t readParams(std::string text);
    virtual void openLink();
    // Recomputes the preview with the settings just read.
    virtual void refreshPreview();
    // Carries the dialog out.
    virtual CCErr applyDialog();
    // Drops whatever the dialog did to the document.
    virtual void cancelDialog();
};

} // namespace curvicraft
