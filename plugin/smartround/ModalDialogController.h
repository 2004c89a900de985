// The bridge to the modal dialog panel ("Curvicraft_Dialog_UI"), which shows the Smart Rounding dialog for
// the two filter commands (dialog index 0 all corners, 1 selected corners) and for the live effect (2).
// It owns the dialog controller, made on first use and kept between dialogs, and while the dialog is up
// it holds the plug-in's application context, so that the host treats the dialog's previews and its OK or
// cancel as one edit.
#pragma once

#include "panels/DialogCtrlr.h"
#include "panels/FlashUIController.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace curvicraft {

class UtilsDialogController;
class SmartRoundCtrlr;

inline constexpr const char* kDialogPanelId = "Curvicraft_Dialog_UI";
inline constexpr const char* kDialogSettingsEvent = "com.adobe.csxs.events.CurvicraftDialog_UpdatePanelSettings";
inline constexpr const char* kDialogUpdateClickedEvent = "com.adobe.csxs.events.CurvicraftDialog_UpdateClicked";
inline constexpr const char* kDialogPanelReadyEvent = "com.adobe.csxs.events.CurvicraftDialog_PanelReady";
inline constexpr const char* kDialogPanelMenuSelectEvent = "com.adobe.csxs.events.CurvicraftDialog_PanelMenuSelect";
inline constexpr const char* kDialogClosedEvent = "com.adobe.csxs.events.CurvicraftDialog_Closed";

// The extension library's answer to an unload while the panel still shows: it must be told to close first.
inline constexpr CCErr kPanelStillShownAnswer = 35;

// The Smart Rounding dialog's indexes.
enum SmartRoundDialogIndex : std::int16_t {
    kAllCornersDialog = 0,
    kSelectedCornersDialog = 1,
    kLiveEffectDialog = 2,
};

class ModalDialogController : public FlashUIController {
  public:
    explicit ModalDialogController(UtilsDialogController* utils) noexcept;
    ~ModalDialogController() override; // gives back a context still held

    CCErr registerListeners() override;
    CCErr unregisterListeners() override;
    CCErr sendParams() override; // "SendData" with the dialog controller's params
    void idle() override {}

    // Opens the Smart Rounding dialog for an index (0-2) and the host's message that asked for it. A
    // failed preparation is shown in the alert and returned, and no panel opens.
    CCErr showDialog(std::int16_t index, void* message);
    // Starts the panel unless it is already up.
    void openDialog();
    // Stops the panel, forgets that it is up and gives the context back.
    void closeDialog();
    CCErr sendRanges();

    // The panel's events.
    void updateClicked(std::string_view payload);
    void panelReady();
    void panelMenuSelect(std::string_view payload);
    void closed(std::string_view payload);

    DialogCtrlr* dialogCtrlr() const noexcept { return dialogCtrlr_.get(); }
    // The Smart Rounding controller, made when there is none (the live effect's messages need it even
    // when no dialog was shown since start-up); null when no memory is left.
    SmartRoundCtrlr* smartRoundCtrlr();
    bool ready() const noexcept { return ready_ != 0; }
    std::int16_t dialogIndex() const noexcept { return dialogIndex_; }
    UtilsDialogController* utilities() const noexcept { return utils_; }

  private:
    CCErr sendContents(const char* command, const char* contents, const std::string& fragment);
    void sendClose();
    void holdContext();
    void releaseContext();

    UtilsDialogController* utils_ = nullptr; // not owned
    std::unique_ptr<DialogCtrlr> dialogCtrlr_;
    CCBool32 ready_ = 0;
    std::int16_t dialogIndex_ = -1;
    CCAppContext context_ = nullptr; // pushed while the dialog is up
    CCBool32 contextHeld_ = 0;
};

} // namespace curvicraft
