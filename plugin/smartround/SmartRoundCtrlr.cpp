#include "SmartRoundCtrlr.h"

#include "geometry/Tolerances.h"
#include "panels/PanelContext.h"
#include "settings/Units.h"
#include "smartround/SmartRound.h"
#include "smartround/SmartRoundFilter.h"
#include "state/CurvicraftGlobals.h"
#include "suites/ErrorAlert.h"
#include "suites/Suites.h"

#include <algorithm>
#include <cmath>

namespace curvicraft {

namespace {

constexpr double kDegree = kPi / 180;
constexpr double kMaxLength = 4000;    // the panel's range of both lengths, in points
constexpr double kMinAngleDegrees = 1; // the panel's range of the angle
constexpr double kMaxAngleDegrees = 180;
constexpr double kDefaultConvex = 5;
constexpr double kDefaultConcave = 2.5;
constexpr double kDefaultAngle = 170 * kDegree;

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
    block.totsu_length = dictReal(dict, kDictConvexLength, block.totsu_length);
    block.ou_length = dictReal(dict, kDictConcaveLength, block.ou_length);
    block.effect_angle = dictReal(dict, kDictEffectAngle, block.effect_angle);
    block.initialised = 1;
    block.selectedOnly = 0;
}

void setDefaults(SmartRoundParams& block)
{
    block.totsu_length = kDefaultConvex;
    block.ou_length = kDefaultConcave;
    block.effect_angle = kDefaultAngle;
    block.initialised = 1;
    block.selectedOnly = 0;
}

} // namespace

CCErr addSmartRoundEffect(CCPluginRef plugin)
{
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
    if (!block.initialised) {
        initialiseSmartRoundParams(block);
        g->previewApplied = 0;
    }
    block.preview = 0;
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
    if (const CCErr err = sDictionary->SetRealEntry(dict, kDictConvexLength, effectBlock_.totsu_length))
        return err;
    if (const CCErr err = sDictionary->SetRealEntry(dict, kDictConcaveLength, effectBlock_.ou_length))
        return err;
    return sDictionary->SetRealEntry(dict, kDictEffectAngle, effectBlock_.effect_angle);
}

void SmartRoundCtrlr::writeMinValues(SettingsWriter& stream)
{
    stream << "<totsu_length>" << 0 << "</totsu_length><ou_length>" << 0 << "</ou_length><effect_angle>" << 1
           << "</effect_angle>";
}

void SmartRoundCtrlr::writeMaxValues(SettingsWriter& stream)
{
    stream << "<totsu_length>" << 4000 << "</totsu_length><ou_length>" << 4000 << "</ou_length><effect_angle>" << 180
           << "</effect_angle>";
}

// The panel always starts with the preview off.
CCErr SmartRoundCtrlr::writeParams(SettingsWriter& stream)
{
    SmartRoundParams& block = edited();
    block.preview = 0;
    std::int16_t& units = unitsIndex();
    stream << "<units>" << unitsName(units) << "</units>";
    stream.element("totsu_length", toUnits(block.totsu_length, units));
    stream.element("ou_length", toUnits(block.ou_length, units));
    stream.element("constant_ratio", static_cast<int>(block.constant_ratio));
    stream.element("effect_angle", block.effect_angle / kDegree);
    stream.element("preview", static_cast<int>(block.preview));
    return kCCNoErr;
}

// Values outside the panel's ranges are brought into them: the panel's text is not trusted.
std::int16_t SmartRoundCtrlr::readParams(std::string text)
{
    SmartRoundParams& block = edited();
    std::int16_t& units = unitsIndex();
    std::int16_t phase = -1;
    readTag<TagType::Short>(text, "phase", phase);
    double length = 0;
    if (readTag<TagType::Real>(text, "totsu_length", length))
        block.totsu_length = std::clamp(fromUnits(length, units), 0.0, kMaxLength);
    if (readTag<TagType::Real>(text, "ou_length", length))
        block.ou_length = std::clamp(fromUnits(length, units), 0.0, kMaxLength);
    std::int16_t ratio = 0;
    if (readTag<TagType::Short>(text, "constant_ratio", ratio))
        block.constant_ratio = ratio;
    double degrees = 0;
    if (readTag<TagType::Real>(text, "effect_angle", degrees))
        block.effect_angle = std::clamp(degrees, kMinAngleDegrees, kMaxAngleDegrees) * kDegree;
    std::int16_t preview = 0;
    if (readTag<TagType::Short>(text, "preview", preview))
        block.preview = preview != 0 ? 1 : 0;
    return phase;
}

void SmartRoundCtrlr::revertPreview()
{
    if (sUndo)
        sUndo->UndoChanges();
    setPreviewApplied(false);
}

CCErr SmartRoundCtrlr::updateEffect(std::int32_t options)
{
    if (!sLiveEffect || !dictionary_)
        return kCCBadParameterErr;
    loaded_ = previewPending_ = editPending_ = 1;
    const CCErr err = sLiveEffect->UpdateParameters(dictionary_, options);
    // An update the host refused leaves nothing pending for a later edit to trip over.
    editPending_ = 0;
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
        if (mode_ == Mode::Filter)
            err = roundSelectedPaths(edited());
        else
            err = updateEffect(0);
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
        previewPending_ = 0;
    } else {
        err = roundSelectedPaths(edited());
        if (err == kCCNoErr)
            err = recordSmartRoundAction(edited());
    }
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
    if (previewPending_) {
        previewPending_ = 0;
    } else {
        if (!dictKnows(message->params, kDictConvexLength))
            return kCCNoErr;
        readDictionary(message->params, block);
    }
    if (!message->inputArt)
        return kCCNoErr;
    const CCErr err = roundArtTree(block, message->inputArt);
    message->outputArt = message->inputArt;
    return err;
}

CCErr SmartRoundCtrlr::interpolate(CCEffectInterpolateMessage* message)
{
    if (!message || !message->outputParams || !sDictionary)
        return kCCBadParameterErr;
    const double t = message->t;
    const double startConvex = dictReal(message->startParams, kDictConvexLength, 0);
    const double startConcave = dictReal(message->startParams, kDictConcaveLength, 0);
    double startAngle = dictReal(message->startParams, kDictEffectAngle, -1);
    const double endConvex = dictReal(message->endParams, kDictConvexLength, 0);
    const double endConcave = dictReal(message->endParams, kDictConcaveLength, 0);
    const double endAngle = dictReal(message->endParams, kDictEffectAngle, startAngle < 0 ? 0 : startAngle);
    if (startAngle == -1)
        startAngle = endAngle;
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
    CCErr err = sArtStyleParser->ParseStyle(parser, message->style);
    CCParserEffect focus = nullptr;
    if (err == kCCNoErr)
        err = sArtStyleParser->GetFocusEffect(parser, &focus);
    CCLiveEffectHandle effect = nullptr;
    if (err == kCCNoErr && focus)
        err = sArtStyleParser->GetEffectHandle(focus, &effect);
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
