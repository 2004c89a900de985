/*
 * Runs Smart Rounding as host commands: the two filter commands and playback of the recorded
 * action gather the selected path objects through SelectionList, check that each object's anchor
 * count can be read, then call roundPath on each with one parameter block and one shared
 * CompoundAreas. The filter commands use the globals' smartRound block, so its values carry over
 * between runs. Playback without a dialog builds a local block from the recorded values; playback
 * with a dialog hands those values to the dialog through the plug-in's internal notifier instead
 * of rounding. The action is recorded only after a successful filter run.
 */
#include "SmartRoundFilter.h"

#include "geometry/Tolerances.h"
#include "smartround/SmartRound.h"
#include "state/CurvicraftGlobals.h"
#include "state/InternalNotifierData.h"
#include "suites/ErrorAlert.h"
#include "suites/Suites.h"

#include <cstring>

namespace curvicraft {

namespace {

// Radians per degree: 170 * kDegree is the stored first-use angle, and dividing by it turns the
// stored radians back into the degrees the action records.
constexpr double kDegree = kPi / 180;

// The host's selection list, disposed on every exit.
class SelectionList {
  public:
    // Runs even when gather failed after the host had already filled handle_, so no exit path
    // leaves the list undisposed.
    ~SelectionList()
    {
        if (handle_)
            sMdMemory->DisposeHandle(handle_);
    }
    CCErr gather()
    {
        // Plain and mystery path art both qualify, and only when both the selected bits in the
        // mask and the selected value are set.
        const CCMatchingArtSpec triples[2] = {{kCCPathArt, kCCArtSelected, kCCArtSelected},
                                            {kCCMysteryPathArt, kCCArtSelected, kCCArtSelected}};
        if (CCErr err = sMatchingArt->GetMatchingArt(triples, 2, &handle_, &count_))
            return err;
        // A zero count or a missing handle is reported as no selection, so after a successful
        // gather index 0 is always valid; operator[] does no bounds check of its own.
        if (count_ <= 0 || !handle_)
            return kCCNoSelectionErr;
        void* block = nullptr;
        if (CCErr err = sMdMemory->GetHandleBlock(handle_, &block))
            return err;
        // art_ points into the handle's block and is only usable while the handle lives, which is
        // the list object's lifetime.
        art_ = static_cast<CCArtHandle*>(block);
        return kCCNoErr;
    }
    std::int32_t size() const { return count_; }
    CCArtHandle operator[](std::int32_t i) const { return art_[i]; }

  private:
    CCMemoryHandle handle_ = nullptr;
    std::int32_t count_ = 0;
    CCArtHandle* art_ = nullptr;
};

// The action's parameter block, disposed on every exit.
class ParamBlock {
  public:
    ~ParamBlock()
    {
        if (value_)
            sActionManager->DisposeParamValue(value_);
    }
    CCErr create() { return sActionManager->NewParamValue(&value_); }
    CCActionParamValueRef get() const { return value_; }

  private:
    CCActionParamValueRef value_ = nullptr;
};

} // namespace

void initialiseSmartRoundParams(SmartRoundParams& block)
{
    // A block that already holds dialog or playback values is left alone; setDefaults clears the
    // flag at each start so that the first run gets these values.
    if (block.initialised)
        return;
    block.totsu_length = 5;
    block.ou_length = 2.5;
    block.effect_angle = 170 * kDegree;
    block.initialised = 1;
}

CCErr addSmartRoundFilters(CCPluginRef plugin)
{
    CurvicraftGlobals* g = globals();
    if (!g)
        return kCCCantErr;
    const char* const names[2] = {kSmartRoundFilterName, kSmartRoundSelectedFilterName};
    const char* const titles[2] = {kSmartRoundFilterTitle, kSmartRoundSelectedFilterTitle};
    // The slot index is the variant number: slot 0 runs on all corners and slot 1 on selected
    // corners only.
    for (int i = 0; i < 2; ++i) {
        CCFilterHandle filter = nullptr;
        if (CCErr err = sFilter->AddFilter(plugin, names[i], kSmartRoundCategory, titles[i], 0, &filter))
            return err;
        g->filterHandles[i] = filter;
        CCMenuItemHandle item = nullptr;
        if (CCErr err = sFilter->GetFilterMenuItem(filter, &item))
            return err;
        if (CCErr err = sMenu->UpdateMenuItemAutomatically(item, 1, 0, 0, 2, 0, 0, 0))
            return err;
    }
    // Set only after both filters and their menu items succeed; an earlier failure can leave slot
    // 0 filled while the count stays 0.
    g->filterCount = 2;
    return kCCNoErr;
}

int smartRoundFilterVariant(CCFilterHandle filter)
{
    const CurvicraftGlobals* g = globals();
    // Rejecting a null filter keeps it from matching an empty slot while the handles are still
    // null.
    if (!g || !filter)
        return -1;
    if (filter == g->filterHandles[1])
        return 1;
    return filter == g->filterHandles[0] ? 0 : -1;
}

CCErr checkSmartRoundSelection()
{
    SelectionList list;
    if (CCErr err = list.gather())
        return err;
    std::int16_t count = 0;
    // Only the first path is checked, and the count read is thrown away; the call's status is the
    // answer.
    return sPath->GetPathSegmentCount(list[0], &count);
}

CCErr registerSmartRoundAction(CCPluginRef plugin)
{
    CCActionParamTypeRef type = nullptr;
    if (CCErr err = sActionManager->NewParamType(&type))
        return err;
    struct Entry {
        std::int32_t key;
        const char* label;
        std::int32_t valueType;
    };
    const Entry entries[4] = {
        {kKeySelectedOnly, "Selected Corners only: ", kCCActionTypeBool},
        {kKeyConvexLength, "Max. Length along Convex Angle: ", kCCActionTypeReal},
        {kKeyConcaveLength, "Max. Length along Concave Angle: ", kCCActionTypeReal},
        {kKeyEffectAngle, "Ignore Angles Above: ", kCCActionTypeReal},
    };
    CCErr err = kCCNoErr;
    // Stops at the first key the host refuses, and that key's status becomes the result.
    for (const Entry& e : entries)
        if ((err = sActionManager->SetParamTypeKey(type, e.key, e.label, e.valueType, 1)) != kCCNoErr)
            break;
    if (err == kCCNoErr)
        err = sActionManager->RegisterAction(plugin, kSmartRoundActionName, "Selected Corners only: ", 1, 0, type);
    // The type is disposed whether or not registration ran or succeeded.
    sActionManager->DisposeParamType(type);
    return err;
}

CCErr roundSelectedPaths(const SmartRoundParams& params)
{
    SelectionList list;
    if (CCErr err = list.gather())
        return err;
    // Every anchor count first: an unreadable object stops the command before anything changes.
    for (std::int32_t i = 0; i < list.size(); ++i) {
        std::int16_t count = 0;
        if (CCErr err = sPath->GetPathSegmentCount(list[i], &count))
            return err;
    }
    CCErr result = kCCNoErr;
    // One CompoundAreas is shared by every path in the walk, so the paths are rounded together
    // rather than each one on its own.
    CompoundAreas areas;
    for (std::int32_t i = 0; i < list.size(); ++i) {
        CCErr err = roundPath(params, list[i], &areas);
        // A path with too many segments is remembered and skipped; the remaining paths are still
        // rounded, and the code is returned at the end.
        if (err == kCCTooManySegmentsErr) {
            result = err;
            continue;
        }
        // Any other failure ends the walk at once, and paths already rounded stay changed.
        if (err != kCCNoErr)
            return err;
    }
    return result;
}

CCErr recordSmartRoundAction(const SmartRoundParams& params)
{
    CCBool32 recording = 0;
    if (CCErr err = sActionManager->InRecordMode(&recording))
        return err;
    if (!recording)
        return kCCNoErr;
    ParamBlock block;
    if (CCErr err = block.create())
        return err;
    CCActionParamValueRef v = block.get();
    if (CCErr err = sActionManager->SetBoolean(v, kKeySelectedOnly, params.selectedOnly ? 1 : 0))
        return err;
    if (CCErr err = sActionManager->SetUnitReal(v, kKeyConvexLength, kCCActionUnitPixels, params.totsu_length))
        return err;
    if (CCErr err = sActionManager->SetUnitReal(v, kKeyConcaveLength, kCCActionUnitPixels, params.ou_length))
        return err;
    // The angle is recorded in degrees: a stored 170 * kDegree is recorded as 170.
    if (CCErr err = sActionManager->SetUnitReal(v, kKeyEffectAngle, kCCActionUnitAngle, params.effect_angle / kDegree))
        return err;
    return sActionManager->RecordActionEvent(kSmartRoundActionName, 1, v);
}

CCErr smartRoundFilterGo(const CCFilterMessage& message)
{
    const int variant = smartRoundFilterVariant(message.filter);
    CurvicraftGlobals* g = globals();
    if (variant < 0 || !g)
        return kCCNoErr;
    // Without a dialog since start-up the filter runs with the first-use values.
    SmartRoundParams& block = g->smartRound;
    // First-use values only if no dialog or playback has set the block since start-up.
    initialiseSmartRoundParams(block);
    // Written into the shared block, so the last variant run remains in the filter block
    // afterwards.
    block.selectedOnly = variant == 1 ? 1 : 0;
    CCErr err = roundSelectedPaths(block);
    if (err == kCCNoErr)
        err = recordSmartRoundAction(block);
    // A failure from the rounding or from the recording gets an alert; recording is skipped when
    // the rounding failed.
    if (err != kCCNoErr)
        showErrorAlert(err);
    return err;
}

CCErr smartRoundDoAction(const CCDoActionMessage& message)
{
    if (!message.actionName || std::strcmp(message.actionName, kSmartRoundActionName) != 0)
        return kCCUnhandledMsgErr;
    CCBool32 selectedOnly = 0;
    std::int32_t unit = 0;
    double convex = 0, concave = 0, degrees = 0;
    if (CCErr err = sActionManager->GetBoolean(message.params, kKeySelectedOnly, &selectedOnly))
        return err;
    if (CCErr err = sActionManager->GetUnitReal(message.params, kKeyConvexLength, &unit, &convex))
        return err;
    if (CCErr err = sActionManager->GetUnitReal(message.params, kKeyConcaveLength, &unit, &concave))
        return err;
    if (CCErr err = sActionManager->GetUnitReal(message.params, kKeyEffectAngle, &unit, &degrees))
        return err;

    // A local block, so playback without a dialog leaves the filter block as it was.
    SmartRoundParams params;
    params.initialised = 1;
    params.selectedOnly = selectedOnly ? 1 : 0;
    params.totsu_length = convex;
    params.ou_length = concave;
    // The recorded degrees go back to radians: 170 becomes about 2.967.
    params.effect_angle = degrees * kDegree;
    CurvicraftGlobals* g = globals();
    if (message.showDialog && g) {
        // The dialog opens on the recorded values, from the plug-in's own notice.
        SmartRoundParams& block = g->smartRound;
        block.initialised = 1;
        block.selectedOnly = params.selectedOnly;
        block.totsu_length = convex;
        block.ou_length = concave;
        block.effect_angle = params.effect_angle;
        CCFilterMessage filterMessage{};
        // The variant follows the recorded flag, so the dialog opens for the filter command that
        // matches it.
        filterMessage.filter = g->filterHandles[params.selectedOnly ? 1 : 0];
        InternalNotifierData notice;
        // Copying at most size - 1 bytes keeps the last byte zero from the zero-initialised array,
        // so the command is always terminated.
        std::strncpy(notice.command, kGetFilterParmsCommand, sizeof notice.command - 1);
        notice.argument = &filterMessage;
        sNotifier->Notify(kInternalNotifierType, &notice);
        // The dialog path does no rounding here; the work happens once the notifier handler
        // receives the notice.
        return kCCNoErr;
    }
    SelectionList list;
    if (CCErr err = list.gather())
        return err;
    for (std::int32_t i = 0; i < list.size(); ++i) {
        std::int16_t count = 0;
        if (CCErr err = sPath->GetPathSegmentCount(list[i], &count))
            return err;
    }
    CompoundAreas areas;
    for (std::int32_t i = 0; i < list.size(); ++i) {
        CCErr err = roundPath(params, list[i], &areas);
        // Unlike the filter path, the walk stops at the first failure other than too many
        // segments.
        if (err != kCCNoErr && err != kCCTooManySegmentsErr)
            break;
    }
    return kCCNoErr;
}

} // namespace curvicraft
