// The Smart Rounding dialog's logic, for the two filter commands and for the live effect: the settings
// text the panel shows and sends back, the preview, OK and cancel, and the live effect's messages (going
// live, blending two instances, merging). One controller is made by the modal dialog bridge on first use
// and kept until shut-down.
//
// The filter edits the filter block of CurvicraftGlobals; the live effect edits a block of its own, whose
// values travel in the effect instance's dictionary under "nLength", "uLength" and "effectiveAngle".
#pragma once

#include "cc_messages.h"
#include "cc_suites.h"
#include "panels/DialogCtrlr.h"
#include "settings/ToolSettings.h"

namespace curvicraft {

inline constexpr const char* kSmartRoundEffectName = "Curvicraft";
inline constexpr const char* kSmartRoundEffectTitle = "Smart Rounding...";
inline constexpr const char* kDictConvexLength = "nLength";
inline constexpr const char* kDictConcaveLength = "uLength";
inline constexpr const char* kDictEffectAngle = "effectiveAngle";

// Adds the live effect and its item in the Effect menu; the handle goes to the globals' effect handles.
CCErr addSmartRoundEffect(CCPluginRef plugin);

class SmartRoundCtrlr : public DialogCtrlr {
  public:
    enum class Mode { Filter, LiveEffect };

    // Opens on the filter block for one of the two filter commands (0 all corners, 1 selected corners).
    // '!sel' when nothing qualifies is selected; the host's status when the first path cannot be read.
    CCErr prepareFilter(std::int16_t variant);
    // Opens on an effect instance's dictionary (the values stored in it, or the first-use values written
    // into it), or, for the edit the host sends back after an update the dialog asked for, writes the
    // dialog's values into the dictionary and marks them done.
    CCErr prepareLiveEffect(CCEffectEditMessage* message);

    void writeMinValues(SettingsWriter& stream) override;
    void writeMaxValues(SettingsWriter& stream) override;
    CCErr writeParams(SettingsWriter& stream) override;
    std::int16_t readParams(std::string text) override;
    void refreshPreview() override;
    CCErr applyDialog() override;
    void cancelDialog() override;

    // Rounds a copy of the instance's source: with the dialog's values while its update is pending, else
    // with the dictionary's; a dictionary without values leaves the input as it is.
    CCErr goLive(CCEffectGoLiveMessage* message);
    // The parameters a blend step between two instances gets.
    CCErr interpolate(CCEffectInterpolateMessage* message);
    // Removes this effect from the style being merged when it is the style's focused effect.
    CCErr merge(CCEffectMergeMessage* message);

    Mode mode() const noexcept { return mode_; }
    const SmartRoundParams& effectBlock() const noexcept { return effectBlock_; }
    // True while the dialog has asked the host for an update of the effect instance it edits.
    bool updatePending() const noexcept { return editPending_ != 0; }

  private:
    SmartRoundParams& edited();
    // Reverts the last preview (the host's undo of the changes since the dialog opened).
    void revertPreview();
    CCErr writeDictionary(CCDictionaryRef dict) const;
    CCErr updateEffect(std::int32_t options);

    Mode mode_ = Mode::Filter;
    SmartRoundParams filterCopy_{}; // the filter block as the dialog found it
    SmartRoundParams effectBlock_{};
    CCBool32 previewOn_ = 0;
    CCBool32 loaded_ = 0;         // the dictionary's values were taken
    CCBool32 previewPending_ = 0; // an update of the instance that the dialog started
    CCBool32 editPending_ = 0;    // the edit that follows that update keeps the dialog's values
    CCDictionaryRef dictionary_ = nullptr; // the instance being edited, while the dialog is up
};

} // namespace curvicraft
