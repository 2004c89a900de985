// Smart Rounding as the host's commands: the two filter commands, the recorded action and its playback,
// all rounding the selected paths with one parameter block.
#pragma once

#include "cc_messages.h"
#include "cc_suites.h"
#include "settings/ToolSettings.h"

namespace curvicraft {

inline constexpr const char* kSmartRoundCategory = "Curvicraft";
inline constexpr const char* kSmartRoundFilterName = "Orvo Smart Rounding Filter";
inline constexpr const char* kSmartRoundFilterTitle = "Smart Rounding...";
inline constexpr const char* kSmartRoundSelectedFilterName = "Orvo Smart Rounding Filter Selected Corners";
inline constexpr const char* kSmartRoundSelectedFilterTitle = "Smart Rounding (Selected Corners)...";
inline constexpr const char* kSmartRoundActionName = "Orvo_SmartRound_Action";

// Keys of the action's parameter block.
inline constexpr std::int32_t kKeySelectedOnly = CC_FOURCC('s', 'e', 'l', 'P');
inline constexpr std::int32_t kKeyConvexLength = CC_FOURCC('n', 'L', 'e', 'n');
inline constexpr std::int32_t kKeyConcaveLength = CC_FOURCC('u', 'L', 'e', 'n');
inline constexpr std::int32_t kKeyEffectAngle = CC_FOURCC('e', 'A', 'g', 'l');

// Gives a block its first-use values (5, 2.5 and 170 degrees) unless it has been initialised.
void initialiseSmartRoundParams(SmartRoundParams& block);

// Adds the two filter commands under "Curvicraft", with the host enabling their menu items; the handles
// go to the globals' filter handles.
CCErr addSmartRoundFilters(CCPluginRef plugin);
// The filter variant of a handle: 0 all corners, 1 selected corners, -1 not one of the two.
int smartRoundFilterVariant(CCFilterHandle filter);
// Registers "Orvo_SmartRound_Action" with its four parameters.
CCErr registerSmartRoundAction(CCPluginRef plugin);

// Whether the selection holds something to round: '!sel' when no path (types 2 and 8) is selected, the
// host's status when the first one's anchor count cannot be read.
CCErr checkSmartRoundSelection();

// Rounds every selected path (types 2 and 8 with the selected attribute) in document order. '!sel' when
// there is none; a failure to read an anchor count ends before anything changes; 'SEGM' does not stop
// the walk, any other failure does.
CCErr roundSelectedPaths(const SmartRoundParams& params);

// Records the action with the block's values while the host records actions; otherwise nothing.
CCErr recordSmartRoundAction(const SmartRoundParams& params);

// "AI Filter" / "AI Go" for one of the two filters: rounds the selection with the filter block, shows a
// failure in the alert, and records the action after a success. Other filters are not ours: 0.
CCErr smartRoundFilterGo(const CCFilterMessage& message);

// "Action Manager" / "Do Action" for "Orvo_SmartRound_Action": reads the four values, and rounds the
// selection with them, or (when the playback asks for the dialog) keeps them in the filter block and
// raises "Get Filter Parms Notifier" so that the dialog opens on them.
CCErr smartRoundDoAction(const CCDoActionMessage& message);

} // namespace curvicraft
