// CurvicraftPlugin's Smart Rounding commands: registration at start-up, the filter messages, the live
// effect's messages and the action playback.
#include "host/CurvicraftPlugin.h"

#include "smartround/ModalDialogController.h"
#include "smartround/SmartRoundCtrlr.h"
#include "state/CurvicraftGlobals.h"
#include "suites/AIError.h"
#include "suites/ErrorAlert.h"
#include "suites/Suites.h"

namespace curvicraft {

namespace {

// The plug-in option bit cleared at start-up.
constexpr std::int32_t kClearedPluginOption = 0x2;

bool isOurEffect(CCLiveEffectHandle effect)
{
    const CurvicraftGlobals* g = globals();
    return g && effect && effect == g->effectHandles[0];
}

} // namespace

// The two filters, the live effect, the action, then the plug-in's options.
CCErr CurvicraftPlugin::startupSmartRound()
{
    if (const CCErr err = addSmartRoundFilters(pluginRef()))
        return err;
    if (const CCErr err = addSmartRoundEffect(pluginRef()))
        return err;
    if (const CCErr err = registerSmartRoundAction(pluginRef()))
        return err;
    std::int32_t options = 0;
    if (const CCErr err = sPlugin->GetPluginOptions(pluginRef(), &options))
        return err;
    return sPlugin->SetPluginOptions(pluginRef(), options & ~kClearedPluginOption);
}

// The dialog carries the filter out, so the "AI Go" that follows has nothing left to do.
CCErr CurvicraftPlugin::handleFilterParameters(void* message)
{
    const auto* m = static_cast<const CCFilterMessage*>(message);
    const int variant = m ? smartRoundFilterVariant(m->filter) : -1;
    if (variant < 0)
        return kCCNoErr;
    parametersShown_ = 1;
    if (!modalBridge_)
        return kCCNoErr;
    return modalBridge_->showDialog(static_cast<std::int16_t>(variant), message);
}

CCErr CurvicraftPlugin::handleFilterGo(void* message)
{
    if (parametersShown_) {
        parametersShown_ = 0;
        return kCCNoErr;
    }
    const auto* m = static_cast<const CCFilterMessage*>(message);
    if (!m)
        return kCCBadParameterErr;
    try {
        return smartRoundFilterGo(*m);
    } catch (const ai::Error& e) {
        return e.code();
    }
}

CCErr CurvicraftPlugin::handleDoAction(void* message)
{
    const auto* m = static_cast<const CCDoActionMessage*>(message);
    if (!m)
        return kCCBadParameterErr;
    return smartRoundDoAction(*m);
}

// A user's edit opens the dialog unless it is up. While it is up, the only edit that gets through is the
// one the host sends back for an update the dialog itself asked for.
CCErr CurvicraftPlugin::handleEffectEditParameters(void* message)
{
    auto* m = static_cast<CCEffectEditMessage*>(message);
    if (!m || !isOurEffect(m->effect) || !modalBridge_)
        return kCCNoErr;
    if (!modalBridge_->ready())
        return modalBridge_->showDialog(kLiveEffectDialog, message);
    SmartRoundCtrlr* ctrlr = modalBridge_->smartRoundCtrlr();
    if (ctrlr && ctrlr->updatePending())
        return ctrlr->prepareLiveEffect(m);
    return kCCNoErr;
}

CCErr CurvicraftPlugin::handleEffectGoLive(void* message)
{
    auto* m = static_cast<CCEffectGoLiveMessage*>(message);
    if (!m || !isOurEffect(m->effect) || !modalBridge_)
        return kCCNoErr;
    SmartRoundCtrlr* ctrlr = modalBridge_->smartRoundCtrlr();
    if (!ctrlr)
        return kCCOutOfMemoryErr;
    const CCErr err = ctrlr->goLive(m);
    if (err != kCCNoErr) {
        try {
            showErrorAlert(err);
        } catch (const ai::Error&) {
        }
    }
    return err;
}

CCErr CurvicraftPlugin::handleEffectInterpolate(void* message)
{
    auto* m = static_cast<CCEffectInterpolateMessage*>(message);
    if (!m || !isOurEffect(m->effect) || !modalBridge_)
        return kCCNoErr;
    SmartRoundCtrlr* ctrlr = modalBridge_->smartRoundCtrlr();
    return ctrlr ? ctrlr->interpolate(m) : kCCOutOfMemoryErr;
}

CCErr CurvicraftPlugin::handleEffectInputType(void*)
{
    return kCCNoErr;
}

CCErr CurvicraftPlugin::handleEffectMerge(void* message)
{
    auto* m = static_cast<CCEffectMergeMessage*>(message);
    if (!m || !isOurEffect(m->effect) || !modalBridge_)
        return kCCNoErr;
    SmartRoundCtrlr* ctrlr = modalBridge_->smartRoundCtrlr();
    return ctrlr ? ctrlr->merge(m) : kCCOutOfMemoryErr;
}

} // namespace curvicraft
