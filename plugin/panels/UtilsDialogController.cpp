/*
 * Drives the utilities panel for the About dialog. Construction loads the panel library, and the
 * listener registered for two events gets this bridge as its user data. panelReady sends the
 * ranges and params and then holds an application context. updateClicked reads the phase: a link
 * request opens the link, while Ok drops the controller, unloads the extension and gives the
 * context back.
 */
#include "UtilsDialogController.h"

#include "panels/PanelContext.h"
#include "suites/Suites.h"

#include <iterator>
#include <memory>
#include <new>

namespace curvicraft {

namespace {

// The index written into every payload and compared against clicked events.
constexpr std::int16_t kAboutDialog = 0;

constexpr const char* kListenedEvents[] = {kUtilsUpdateClickedEvent, kUtilsPanelReadyEvent};

// Nothing may cross back into the library: a failure inside the handling is dropped.
void onPanelEvent(const CCPanelEvent* event, void* userData)
{
    // Events with no data pointer, or without the bridge they were registered with, are ignored.
    if (!event || !userData)
        return;
    auto* bridge = static_cast<UtilsDialogController*>(userData);
    // Null strings become empty views, so the comparisons below never read through null.
    const std::string_view type = event->type ? event->type : "";
    const std::string_view payload = event->data ? event->data : "";
    try {
        if (type == kUtilsUpdateClickedEvent)
            bridge->updateClicked(payload);
        else if (type == kUtilsPanelReadyEvent)
            bridge->panelReady();
    } catch (...) {
    }
}

} // namespace

UtilsDialogController::UtilsDialogController() noexcept : FlashUIController(kUtilsPanelId)
{
    loadPanelLibrary(*this); // without the library the bridge keeps null entries
}

UtilsDialogController::~UtilsDialogController()
{
    // Pops a context that is still held when the bridge goes away.
    releaseContext();
}

CCErr UtilsDialogController::registerListeners()
{
    return addListeners(kListenedEvents, std::size(kListenedEvents), onPanelEvent);
}

CCErr UtilsDialogController::unregisterListeners()
{
    return removeListeners(kListenedEvents, std::size(kListenedEvents), onPanelEvent);
}

void UtilsDialogController::showAbout()
{
    // The old controller is destroyed before the new one is made; without memory about_ stays null
    // and the sends then answer 0 with nothing sent.
    about_.reset();
    dialogIndex_ = kAboutDialog;
    about_.reset(new (std::nothrow) AboutCtrlr());
    // An extension that is already loaded is left alone, so a second call only replaces the
    // controller.
    if (!extensionLoaded())
        loadExtension();
}

CCErr UtilsDialogController::sendContents(const char* command, const char* contents, const std::string& fragment)
{
    std::string payload = payloadHead("dialog_index", dialogIndex_, contents);
    payload += fragment;
    payload += "</payload>";
    return dispatchPanelEvent(kUtilsSettingsEvent, command, payload);
}

CCErr UtilsDialogController::sendRanges()
{
    if (!about_)
        return kCCNoErr;
    SettingsWriter minValues;
    about_->writeMinValues(minValues);
    // The maximum values are sent only when the minimum values went out without error.
    if (const CCErr err = sendContents("SendMinValues", "min_values", minValues.text()))
        return err;
    SettingsWriter maxValues;
    about_->writeMaxValues(maxValues);
    return sendContents("SendMaxValues", "max_values", maxValues.text());
}

CCErr UtilsDialogController::sendParams()
{
    if (!about_)
        return kCCNoErr;
    SettingsWriter params;
    // A non-zero code from writeParams returns before anything is sent.
    if (const CCErr err = about_->writeParams(params))
        return err;
    return sendContents("SendData", "params", params.text());
}

void UtilsDialogController::panelReady()
{
    sendRanges();
    sendParams();
    // The context is pushed whatever the sends answered, and only once while it is held.
    if (!contextHeld_ && sPluginRef && sContext)
        contextHeld_ = sContext->PushAppContext(sPluginRef, &context_) == kCCNoErr;
}

void UtilsDialogController::releaseContext()
{
    // The flag and handle are cleared even without the suite, so a later call pops nothing.
    if (contextHeld_ && sContext)
        sContext->PopAppContext(context_);
    contextHeld_ = 0;
    context_ = nullptr;
}

void UtilsDialogController::updateClicked(std::string_view payload)
{
    std::int16_t index = -1;
    // The event is ignored unless its index matches the open dialog and a controller exists.
    if (!readTag<TagType::Short>(payload, "dailog_index", index) || index != dialogIndex_ || !about_)
        return;
    // Its context may be gone with the dialog it was opened from: the event then gets one of its own.
    std::unique_ptr<PanelContextScope> scope;
    // The scope lives until this method returns and pops its own context then.
    if (!contextHeld_)
        scope = std::make_unique<PanelContextScope>();
    const std::int16_t phase = about_->readParams(std::string(payload));
    if (dialogIndex_ != kAboutDialog)
        return;
    if (phase == static_cast<std::int16_t>(DialogPhase::OpenLink)) {
        about_->openLink();
    } else if (phase == static_cast<std::int16_t>(DialogPhase::Ok)) {
        // The controller goes first, and releaseContext then pops the held context; Cancel and
        // Preview do nothing here.
        about_.reset();
        if (extensionLoaded())
            unloadExtension();
        releaseContext();
    }
}

} // namespace curvicraft
