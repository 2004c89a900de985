/*
 * Connects the Smart Round dialog to the host as a filter and as a live effect. It registers the
 * effect, picks which parameter block the dialog edits (the filter block in the globals, or
 * effectBlock_ for an effect), and moves values between that block, the panel's params text and
 * the effect's dictionary. The flags previewPending_ and editPending_ carry one update through the
 * host's round trip. updateEffect sets them, the edit message that comes back keeps the dialog's
 * values, and the next goLive rounds with effectBlock_ rather than the dictionary.
 */
#include "SmartRoundCtrlr.h"

#include "panels/PanelContext.h"
#include "settings/FieldCodec.h"
#include "settings/Units.h"
#include "smartround/SmartRound.h"
#include "smartround/SmartRoundFilter.h"
#include "state/CurvicraftGlobals.h"
#include "suites/ErrorAlert.h"
#include "suites/Suites.h"

#include <cmath>
#include <span>

namespace curvicraft {

namespace {

// A length of 0 is in range: it leaves that kind of corner unrounded.
constexpr FieldLimits kLengthLimits{0, 4000}; // points
constexpr FieldLimits kAngleLimits{1, 180};   // degrees

// The dialog's fields in the order of its params text, with the first-use values. Reading brings values
// outside the ranges into them: the panel's text is not trusted.
constexpr Field<SmartRoundParams> kDialogFields[] = {
    {.tag = "totsu_length", .kind = FieldKind::Length, .slot = member<&SmartRoundParams::totsu_length>(),
     .limits = kLengthLimits, .initial = 5},
    {.tag = "ou_length", .kind = FieldKind::Length, .slot = member<&SmartRoundParams::ou_length>(),
     .limits = kLengthLimits, .initial = 2.5},
    {.tag = "constant_ratio", .kind = FieldKind::Integer, .slot = member<&SmartRoundParams::constant_ratio>()},
    {.tag = "effect_angle", .kind = FieldKind::Degrees, .slot = member<&SmartRoundParams::effect_angle>(),
     .limits = kAngleLimits, .initial = 170},
    {.tag = "preview", .kind = FieldKind::Flag, .slot = member<&SmartRoundParams::preview>()},
};
static_assert(fieldsAreConsistent<SmartRoundParams>(kDialogFields));
constexpr std::span<const Field<SmartRoundParams>> kDialog{kDialogFields};

// Callers write through the returned reference; without globals a local static takes the writes,
// so no caller needs a null check.
std::int16_t& unitsIndex()
{
    static std::int16_t fallback = 0;
    CurvicraftGlobals* g = globals();
    return g ? g->unitsIndex : fallback;
}

void setDialogActive(bool active)
{
    if (CurvicraftGlobals* g = globals())
        g->dialogActive = active ? 1 : 0;
}

void setPreviewApplied(bool applied)
{
    if (CurvicraftGlobals* g = globals())
        g->previewApplied = applied ? 1 : 0;
}

void redrawDocument()
{
    if (sDocument)
        sDocument->RedrawDocument();
}

// A real under a key, or `fallback` when the dictionary holds none (or one of another type).
double dictReal(CCDictionaryRef dict, const char* key, double fallback)
{
    double value = 0;
    // A stored real that is infinite or NaN is treated as absent and gives the fallback.
    if (dict && sDictionary && sDictionary->GetRealEntry(dict, key, &value) == kCCNoErr && std::isfinite(value))
        return value;
    return fallback;
}

bool dictKnows(CCDictionaryRef dict, const char* key)
{
    return dict && sDictionary && sDictionary->IsKnown(dict, key);
}

// The three values of a dictionary into a block.
void readDictionary(CCDictionaryRef dict, SmartRoundParams& block)
{
    // Only the three dictionary values change; preview and constant_ratio keep what the block had.
    // selectedOnly is cleared because an effect rounds every anchor of its input.
    block.totsu_length = dictReal(dict, kDictConvexLength, block.totsu_length);
    block.ou_length = dictReal(dict, kDictConcaveLength, block.ou_length);
    block.effect_angle = dictReal(dict, kDictEffectAngle, block.effect_angle);
    block.initialised = 1;
    block.selectedOnly = 0;
}

void setDefaults(SmartRoundParams& block)
{
    // Takes the table's first-use values: 5 and 2.5 points and 170 degrees.
    setFieldDefaults(kDialog, block);
    block.initialised = 1;
    block.selectedOnly = 0;
}

} // namespace

CCErr addSmartRoundEffect(CCPluginRef plugin)
{
    // Globals and the live effect suite are checked first. The effect's handle is recorded only
    // when both the effect and its menu item were added, since merge compares against slot 0.
    CurvicraftGlobals* g = globals();
    if (!g)
        return kCCCantErr;
    if (!sLiveEffect)
        return kCCSuiteNotFoundErr;
    CCLiveEffectData data{};
    data.self = plugin;
    data.name = kSmartRoundEffectName;
    data.title = kSmartRoundEffectTitle;
    data.majorVersion = 1;
    data.inputKinds = kCCEffectInputPaths | kCCEffectInputGroups | kCCEffectInputCompounds;
    data.styleFlags = kCCEffectStylePreEffect;
    CCLiveEffectHandle effect = nullptr;
    if (const CCErr err = sLiveEffect->AddLiveEffect(&data, &effect))
        return err;
    CCMenuItemHandle item = nullptr;
    if (const CCErr err = sLiveEffect->AddLiveEffectMenuItem(effect, kSmartRoundEffectName, kSmartRoundCategory,
                                                             kSmartRoundEffectTitle, &item))
        return err;
    g->effectHandles[0] = effect;
    g->effectCount = 1;
    return kCCNoErr;
}

SmartRoundParams& SmartRoundCtrlr::edited()
{
    static SmartRoundParams detached; // only while no start-up holds the globals
    // In filter mode the dialog edits the globals' block directly, so the values outlive the
    // dialog; filterCopy_ lets cancelDialog undo that.
    if (mode_ == Mode::LiveEffect)
        return effectBlock_;
    CurvicraftGlobals* g = globals();
    return g ? g->smartRound : detached;
}

CCErr SmartRoundCtrlr::prepareFilter(std::int16_t variant)
{
    if (const CCErr err = checkSmartRoundSelection())
        return err;
    CurvicraftGlobals* g = globals();
    if (!g)
        return kCCCantErr;
    SmartRoundParams& block = g->smartRound;
    // A block never set gets its first values, and any preview flag left from before is cleared
    // with it.
    if (!block.initialised) {
        initialiseSmartRoundParams(block);
        g->previewApplied = 0;
    }
    block.preview = 0;
    // Variant 1 rounds only selected anchors; every other variant rounds all.
    block.selectedOnly = variant == 1 ? 1 : 0;
    filterCopy_ = block;
    mode_ = Mode::Filter;
    dictionary_ = nullptr;
    return kCCNoErr;
}

CCErr SmartRoundCtrlr::prepareLiveEffect(CCEffectEditMessage* message)
{
    if (!message || !message->params)
        return kCCBadParameterErr;
    if (editPending_) {
        // The edit the host sends back for an update the dialog asked for: the dialog's values stand.
        editPending_ = 0;
    } else if (dictKnows(message->params, kDictConvexLength)) {
        readDictionary(message->params, effectBlock_);
        loaded_ = 1;
    } else {
        setDefaults(effectBlock_);
        if (const CCErr err = writeDictionary(message->params))
            return err;
        loaded_ = 0;
        setPreviewApplied(false);
    }
    // An update the dialog asked for is still pending: its values go into the dictionary and the
    // message is marked done. previewPending_ stays set so the goLive that follows uses
    // effectBlock_.
    if (previewPending_) {
        if (const CCErr err = writeDictionary(message->params))
            return err;
        message->done = 1;
        previewPending_ = 1;
    }
    mode_ = Mode::LiveEffect;
    dictionary_ = message->params;
    return kCCNoErr;
}

CCErr SmartRoundCtrlr::writeDictionary(CCDictionaryRef dict) const
{
    if (!sDictionary || !dict)
        return kCCSuiteNotFoundErr;
    // Entries are written in order and the first failure stops; entries already written stay.
    if (const CCErr err = sDictionary->SetRealEntry(dict, kDictConvexLength, effectBlock_.totsu_length))
        return err;
    if (const CCErr err = sDictionary->SetRealEntry(dict, kDictConcaveLength, effectBlock_.ou_length))
        return err;
    return sDictionary->SetRealEntry(dict, kDictEffectAngle, effectBlock_.effect_angle);
}

void SmartRoundCtrlr::writeMinValues(SettingsWriter& stream)
{
    writeFieldMinValues(stream, kDialog);
}

void SmartRoundCtrlr::writeMaxValues(SettingsWriter& stream)
{
    writeFieldMaxValues(stream, kDialog);
}

// The panel always starts with the preview off.
CCErr SmartRoundCtrlr::writeParams(SettingsWriter& stream)
{
    SmartRoundParams& block = edited();
    // Whatever the block held, the panel is sent the preview as off.
    block.preview = 0;
    std::int16_t& units = unitsIndex();
    stream << "<units>" << unitsName(units) << "</units>";
    writeFieldParams(stream, kDialog, block, units);
    return kCCNoErr;
}

// Returns the phase the panel sends, -1 without one.
std::int16_t SmartRoundCtrlr::readParams(std::string text)
{
    std::int16_t phase = -1;
    readTag<TagType::Short>(text, "phase", phase);
    readFieldParams(text, kDialog, edited(), unitsIndex(), OutOfLimits::Clamped);
    return phase;
}

void SmartRoundCtrlr::revertPreview()
{
    // Each preview is undone before a new one, an apply or a cancel, so rounding is never run on
    // top of an earlier preview.
    if (sUndo)
        sUndo->UndoChanges();
    setPreviewApplied(false);
}

CCErr SmartRoundCtrlr::updateEffect(std::int32_t options)
{
    if (!sLiveEffect || !dictionary_)
        return kCCBadParameterErr;
    // The flags are set before the call because the host's edit message for this update arrives
    // while UpdateParameters runs. editPending_ is cleared as soon as it returns, so only that
    // edit keeps the dialog's values.
    loaded_ = previewPending_ = editPending_ = 1;
    const CCErr err = sLiveEffect->UpdateParameters(dictionary_, options);
    // An update the host refused leaves nothing pending for a later edit to trip over.
    editPending_ = 0;
    // On success previewPending_ stays set for the goLive that renders the update.
    if (err != kCCNoErr)
        previewPending_ = 0;
    return err;
}

void SmartRoundCtrlr::refreshPreview()
{
    previewOn_ = edited().preview;
    setDialogActive(true);
    if (previewOn_) {
        PanelContextScope context;
        revertPreview();
        CCErr err = kCCNoErr;
        // The filter rounds the selection itself; the effect has the host re-run goLive with the
        // new values.
        if (mode_ == Mode::Filter)
            err = roundSelectedPaths(edited());
        else
            err = updateEffect(0);
        // 'SEGM' counts as applied, since the tree walk passes over paths that report it and
        // rounds the rest.
        if (err == kCCNoErr || err == kCCTooManySegmentsErr)
            setPreviewApplied(true);
    }
    redrawDocument();
}

CCErr SmartRoundCtrlr::applyDialog()
{
    setDialogActive(false);
    PanelContextScope context;
    revertPreview();
    CCErr err = kCCNoErr;
    if (mode_ == Mode::LiveEffect) {
        err = updateEffect(kCCEffectUpdateFinal);
        // After the final update the next goLive reads the dictionary again.
        previewPending_ = 0;
    } else {
        err = roundSelectedPaths(edited());
        // The action is recorded only when rounding succeeded.
        if (err == kCCNoErr)
            err = recordSmartRoundAction(edited());
    }
    // Clearing the dictionary makes any later updateEffect fail with 'PARM' until a new edit
    // supplies one.
    dictionary_ = nullptr;
    if (err != kCCNoErr)
        showErrorAlert(err);
    redrawDocument();
    return err;
}

// The filter block goes back to what the dialog found, so a cancelled dialog leaves no trace.
void SmartRoundCtrlr::cancelDialog()
{
    setDialogActive(false);
    PanelContextScope context;
    revertPreview();
    if (mode_ == Mode::Filter) {
        // The globals go back to the snapshot taken by prepareFilter, so edits made in a cancelled
        // dialog are lost.
        if (CurvicraftGlobals* g = globals())
            g->smartRound = filterCopy_;
    }
    previewPending_ = editPending_ = 0;
    dictionary_ = nullptr;
    redrawDocument();
}

CCErr SmartRoundCtrlr::goLive(CCEffectGoLiveMessage* message)
{
    if (!message)
        return kCCBadParameterErr;
    // An instance's own values are read into a block of this call: another instance going live while the
    // dialog is up must not change the values the dialog edits.
    SmartRoundParams block = effectBlock_;
    // A pending update is rendered with the dialog's values in effectBlock_, not the dictionary's,
    // and only once.
    if (previewPending_) {
        previewPending_ = 0;
    } else {
        // Without the convex length the dictionary has no values, and the art is left as it came,
        // with no output set.
        if (!dictKnows(message->params, kDictConvexLength))
            return kCCNoErr;
        readDictionary(message->params, block);
    }
    if (!message->inputArt)
        return kCCNoErr;
    const CCErr err = roundArtTree(block, message->inputArt);
    // The input art is rounded in place and handed back as the output, even when rounding failed
    // partway.
    message->outputArt = message->inputArt;
    return err;
}

CCErr SmartRoundCtrlr::interpolate(CCEffectInterpolateMessage* message)
{
    if (!message || !message->outputParams || !sDictionary)
        return kCCBadParameterErr;
    const double t = message->t;
    // Missing lengths count as 0, and a missing start angle is marked -1. The end angle then falls
    // back to the start angle, or to 0 when both are missing. For example, with no start angle and
    // an end of 170, both ends become 170.
    const double startConvex = dictReal(message->startParams, kDictConvexLength, 0);
    const double startConcave = dictReal(message->startParams, kDictConcaveLength, 0);
    double startAngle = dictReal(message->startParams, kDictEffectAngle, -1);
    const double endConvex = dictReal(message->endParams, kDictConvexLength, 0);
    const double endConcave = dictReal(message->endParams, kDictConcaveLength, 0);
    const double endAngle = dictReal(message->endParams, kDictEffectAngle, startAngle < 0 ? 0 : startAngle);
    if (startAngle == -1)
        startAngle = endAngle;
    // Linear in t: from 4 to 8 at t = 0.25 gives 0.75·4 + 0.25·8 = 5.
    const auto blend = [t](double a, double b) { return (1 - t) * a + t * b; };
    CCDictionaryRef out = message->outputParams;
    if (const CCErr err = sDictionary->SetRealEntry(out, kDictConvexLength, blend(startConvex, endConvex)))
        return err;
    if (const CCErr err = sDictionary->SetRealEntry(out, kDictConcaveLength, blend(startConcave, endConcave)))
        return err;
    return sDictionary->SetRealEntry(out, kDictEffectAngle, blend(startAngle, endAngle));
}

CCErr SmartRoundCtrlr::merge(CCEffectMergeMessage* message)
{
    if (!message || !message->art || !message->style)
        return kCCBadParameterErr;
    if (!sArtStyleParser || !sArtStyle)
        return kCCSuiteNotFoundErr;
    const CurvicraftGlobals* g = globals();
    CCStyleParser parser = nullptr;
    if (const CCErr err = sArtStyleParser->NewParser(&parser))
        return err;
    // Each step runs only after the ones before succeeded, and err keeps the first failure. The
    // parser is disposed whatever happened.
    CCErr err = sArtStyleParser->ParseStyle(parser, message->style);
    CCParserEffect focus = nullptr;
    if (err == kCCNoErr)
        err = sArtStyleParser->GetFocusEffect(parser, &focus);
    CCLiveEffectHandle effect = nullptr;
    if (err == kCCNoErr && focus)
        err = sArtStyleParser->GetEffectHandle(focus, &effect);
    // The style is changed only when its focus effect is the one this plug-in registered. That
    // effect is removed and the rebuilt style is set on the art.
    if (err == kCCNoErr && focus && g && effect == g->effectHandles[0]) {
        err = sArtStyleParser->RemoveEffect(parser, focus);
        CCArtStyleHandle rebuilt = nullptr;
        if (err == kCCNoErr)
            err = sArtStyleParser->CreateNewStyle(parser, &rebuilt);
        if (err == kCCNoErr)
            err = sArtStyle->SetArtStyle(message->art, rebuilt);
    }
    sArtStyleParser->DisposeParser(parser);
    return err;
}

} // namespace curvicraft
