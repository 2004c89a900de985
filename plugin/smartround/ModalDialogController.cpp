/*
 * Runs the Smart Rounding modal panel. showDialog records which dialog is open, has a lazily
 * created SmartRoundCtrlr prepare a filter or the live effect, and loads the panel extension; the
 * panel's events then come back through onPanelEvent. On ready, the controller refreshes the
 * units, sends the ranges and the current params, and holds an app context for the dialog's life.
 * Update clicks read the panel's values and either refresh the preview, or apply or cancel and
 * close. dialogIndex_, ready_ and contextHeld_ are the state these steps share.
 */
#include "ModalDialogController.h"

#include "panels/PanelContext.h"
#include "panels/UtilsDialogController.h"
#include "smartround/SmartRoundCtrlr.h"
#include "state/CurvicraftGlobals.h"
#include "suites/ErrorAlert.h"
#include "suites/Suites.h"

#include <iterator>
#include <new>

namespace curvicraft {

namespace {

constexpr const char* kLoadFailedAlert = "Unable to find a part of necessary module files for Curvicraft. Please refer "
                                         "the manual and re-install the plug-in.";

// Listeners are both added and removed from this one array with the same callback, so the two
// lists cannot drift apart.
constexpr const char* kListenedEvents[] = {kDialogUpdateClickedEvent, kDialogPanelReadyEvent,
                                           kDialogPanelMenuSelectEvent, kDialogClosedEvent};

// Nothing may cross back into the library: a failure inside the handling is dropped.
void onPanelEvent(const CCPanelEvent* event, void* userData)
{
    if (!event || !userData)
        return;
    auto* bridge = static_cast<ModalDialogController*>(userData);
    // Null type or data pointers become empty views, so the comparisons and tag reads below never
    // touch a null pointer.
    const std::string_view type = event->type ? event->type : "";
    const std::string_view payload = event->data ? event->data : "";
    try {
        if (type == kDialogUpdateClickedEvent)
            bridge->updateClicked(payload);
        else if (type == kDialogPanelReadyEvent)
            bridge->panelReady();
        else if (type == kDialogPanelMenuSelectEvent)
            bridge->panelMenuSelect(payload);
        else if (type == kDialogClosedEvent)
            bridge->closed(payload);
    } catch (...) {
    }
}

} // namespace

ModalDialogController::ModalDialogController(UtilsDialogController* utils) noexcept
    : FlashUIController(kDialogPanelId), utils_(utils)
{
    loadPanelLibrary(*this); // without the library the bridge keeps null entries
}

ModalDialogController::~ModalDialogController()
{
    // Any context still held is popped when the controller goes, so none stays pushed.
    releaseContext();
}

CCErr ModalDialogController::registerListeners()
{
    return addListeners(kListenedEvents, std::size(kListenedEvents), onPanelEvent);
}

CCErr ModalDialogController::unregisterListeners()
{
    return removeListeners(kListenedEvents, std::size(kListenedEvents), onPanelEvent);
}

SmartRoundCtrlr* ModalDialogController::smartRoundCtrlr()
{
    // With nothrow allocation, a failure leaves dialogCtrlr_ empty; showDialog then reports out of
    // memory, and the next call tries again.
    if (!dialogCtrlr_)
        dialogCtrlr_.reset(new (std::nothrow) SmartRoundCtrlr());
    return static_cast<SmartRoundCtrlr*>(dialogCtrlr_.get());
}

CCErr ModalDialogController::showDialog(std::int16_t index, void* message)
{
    // The index is stored even when out of range, so a later update click compares against it and
    // is dropped.
    dialogIndex_ = index;
    if (index < kAllCornersDialog || index > kLiveEffectDialog)
        return kCCNoErr;
    SmartRoundCtrlr* ctrlr = smartRoundCtrlr();
    if (!ctrlr)
        return kCCOutOfMemoryErr;
    // Only the live-effect index treats the message as an effect edit message; the other indices
    // prepare a filter.
    const CCErr err = index == kLiveEffectDialog ? ctrlr->prepareLiveEffect(static_cast<CCEffectEditMessage*>(message))
                                                 : ctrlr->prepareFilter(index);
    if (err != kCCNoErr) {
        showErrorAlert(err);
        return err;
    }
    openDialog();
    return kCCNoErr;
}

void ModalDialogController::openDialog()
{
    // ready_ stops a second load while a dialog is open. An extension already loaded is unloaded
    // first, so the load starts fresh.
    if (ready_)
        return;
    if (extensionLoaded())
        unloadExtension();
    if (loadExtension() == kCCNoErr)
        ready_ = 1;
    else if (sUser)
        sUser->ErrorAlert(kLoadFailedAlert);
}

void ModalDialogController::closeDialog()
{
    // If the unload answers that the panel is still shown, the panel is told to close and the
    // unload is tried again.
    if (unloadExtension() == kPanelStillShownAnswer) {
        sendClose();
        unloadExtension();
    }
    // Clearing ready_ makes a later ready report from this panel count as a stray, which
    // panelReady shuts down.
    ready_ = 0;
    releaseContext();
}

CCErr ModalDialogController::sendContents(const char* command, const char* contents, const std::string& fragment)
{
    std::string payload = payloadHead("dialog_index", dialogIndex_, contents);
    payload += fragment;
    payload += "</payload>";
    return dispatchPanelEvent(kDialogSettingsEvent, command, payload);
}

void ModalDialogController::sendClose()
{
    sendContents("SendData", "close", "");
}

CCErr ModalDialogController::sendRanges()
{
    if (!dialogCtrlr_)
        return kCCNoErr;
    SettingsWriter minValues;
    dialogCtrlr_->writeMinValues(minValues);
    // Minimum values go before maximum ones, and a failure sending the minimums skips the
    // maximums.
    if (const CCErr err = sendContents("SendMinValues", "min_values", minValues.text()))
        return err;
    SettingsWriter maxValues;
    dialogCtrlr_->writeMaxValues(maxValues);
    return sendContents("SendMaxValues", "max_values", maxValues.text());
}

CCErr ModalDialogController::sendParams()
{
    if (!dialogCtrlr_)
        return kCCNoErr;
    SettingsWriter params;
    if (const CCErr err = dialogCtrlr_->writeParams(params))
        return err;
    return sendContents("SendData", "params", params.text());
}

void ModalDialogController::holdContext()
{
    if (contextHeld_ || !sPluginRef || !sContext)
        return;
    // contextHeld_ records only a successful push, so releaseContext pops only what was pushed.
    contextHeld_ = sContext->PushAppContext(sPluginRef, &context_) == kCCNoErr;
}

void ModalDialogController::releaseContext()
{
    if (contextHeld_ && sContext && sContext->PopAppContext(context_) != kCCNoErr && utils_ &&
        utils_->holdsContext()) {
        // Contexts nest: the About dialog, opened from this dialog's menu, pushed one on top of this
        // dialog's. It goes first; then this one can go.
        utils_->releaseContext();
        sContext->PopAppContext(context_);
    }
    // The flags are cleared whatever the pop returned, so a failed release is not retried.
    contextHeld_ = 0;
    context_ = nullptr;
}

// A panel that reports ready without a dialog asked for is a stray one (left from an earlier run): stop it.
void ModalDialogController::panelReady()
{
    if (ready_) {
        // The units index is refreshed from the host before the ranges and params are written and
        // sent.
        if (CurvicraftGlobals* g = globals())
            g->unitsIndex = currentUnitsIndex();
        sendRanges();
        sendParams();
        holdContext();
        return;
    }
    if (extensionLoaded() && unloadExtension() == kPanelStillShownAnswer)
        sendClose();
}

// The dialog's work runs inside the context the dialog holds; without one (a panel that was never
// reported ready) it gets a context of its own for the event.
void ModalDialogController::updateClicked(std::string_view payload)
{
    std::int16_t index = -1;
    // The payload must carry this dialog's index under this tag; a missing tag, another index or
    // no controller drops the event.
    if (!readTag<TagType::Short>(payload, "dailog_index", index) || index != dialogIndex_ || !dialogCtrlr_)
        return;
    std::unique_ptr<PanelContextScope> scope;
    if (!contextHeld_)
        scope = std::make_unique<PanelContextScope>();
    const std::int16_t phase = dialogCtrlr_->readParams(std::string(payload));
    // A phase of -1, or a dialog index outside the Smart Rounding range, ends the event after the
    // values are read.
    if (dialogIndex_ < kAllCornersDialog || dialogIndex_ > kLiveEffectDialog || phase == -1)
        return;
    if (phase == static_cast<std::int16_t>(DialogPhase::Preview)) {
        dialogCtrlr_->refreshPreview();
        return;
    }
    // Any phase other than Preview and Ok cancels the dialog, and then the dialog closes.
    if (phase == static_cast<std::int16_t>(DialogPhase::Ok))
        dialogCtrlr_->applyDialog();
    else
        dialogCtrlr_->cancelDialog();
    scope.reset(); // the event's own context goes before the dialog's
    closeDialog();
}

void ModalDialogController::panelMenuSelect(std::string_view payload)
{
    char menuId[16] = {};
    // Only the About item is acted on, and only when a utilities controller was given.
    if (readTag<TagType::Text>(payload, "menu_id", menuId) && std::string_view(menuId) == "About" && utils_)
        utils_->showAbout();
}

void ModalDialogController::closed(std::string_view payload)
{
    std::int16_t phase = 0;
    readTag<TagType::Short>(payload, "phase", phase); // the panel closes itself whatever it says
    {
        std::unique_ptr<PanelContextScope> scope;
        if (!contextHeld_)
            scope = std::make_unique<PanelContextScope>();
        // A close that comes this way is treated as a cancel. The event's own context ends with
        // the block, before closeDialog releases the dialog's context.
        if (dialogCtrlr_)
            dialogCtrlr_->cancelDialog();
    }
    closeDialog();
}

} // namespace curvicraft
