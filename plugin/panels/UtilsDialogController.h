// The bridge to the utilities panel ("Curvicraft_Utils_UI"), which shows the About dialog.
#pragma once

#include "panels/AboutCtrlr.h"
#include "panels/FlashUIController.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace curvicraft {

inline constexpr const char* kUtilsPanelId = "Curvicraft_Utils_UI";
inline constexpr const char* kUtilsSettingsEvent = "com.adobe.csxs.events.CurvicraftUtils_UpdatePanelSettings";
inline constexpr const char* kUtilsUpdateClickedEvent = "com.adobe.csxs.events.CurvicraftUtils_UpdateClicked";
inline constexpr const char* kUtilsPanelReadyEvent = "com.adobe.csxs.events.CurvicraftUtils_PanelReady";

class UtilsDialogController : public FlashUIController {
  public:
    UtilsDialogController() noexcept;
    ~UtilsDialogController() override; // gives back a context still held

    CCErr registerListeners() override;
    CCErr unregisterListeners() override;
    CCErr sendParams() override; // "SendData" with the About dialog's params
    void idle() override {}

    // Starts the utilities panel on a new About dialog unless the panel already runs.
    void showAbout();
    CCErr sendRanges();

    // The panel's events.
    void panelReady();
    void updateClicked(std::string_view payload);

    AboutCtrlr* aboutCtrlr() const noexcept { return about_.get(); }
    std::int16_t dialogIndex() const noexcept { return dialogIndex_; }

    // The application context the About dialog holds while it is up.
    bool holdsContext() const noexcept { return contextHeld_ != 0; }
    void releaseContext();

  private:
    CCErr sendContents(const char* command, const char* contents, const std::string& fragment);

    std::unique_ptr<AboutCtrlr> about_;
    std::int16_t dialogIndex_ = -1; // 0 About
    CCAppContext context_ = nullptr;
    CCBool32 contextHeld_ = 0;
};

} // namespace curvicraft
