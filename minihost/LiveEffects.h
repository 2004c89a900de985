// Live effects as a user meets them: applying an effect from the Effect menu to the selection, editing an
// instance again, blending two instances, expanding an object to its result and merging its style. Each
// runs as one top-level message in its own undo transaction (a dialog the plug-in holds open keeps it open).
//
// An object's effects (Art::effects) go live whenever its source or its parameters change: at the end of
// the top-level message, inside its transaction, the host copies the source into the document's result
// store, sends "AI Live Effect Go Live" for each effect in order and keeps the last output as the object's
// result (Art::result), which render and SVG export show. Undo and redo put source and result back
// together and never go live. An object with an effect no running plug-in registered keeps its result.
#pragma once

#include "Document.h"
#include "cc_types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace minihost {

class Host;

struct LiveEffectInfo {
    CCLiveEffectHandle handle = nullptr;
    std::string name, title;
    std::int32_t majorVersion = 0, inputKinds = 0, styleFlags = 0;
};
struct EffectMenuItem {
    std::string name, category, title;
    std::string effect; // the effect's name
};
std::vector<LiveEffectInfo> liveEffects();     // registered by the running plug-in, in order
std::vector<EffectMenuItem> effectMenuItems(); // the Effect menu

// Applies the effect whose menu item (or, failing that, whose own title) is `title` to the selected
// objects: the top-level selected objects of the kinds the effect takes (asked with "AI Live Effect Input
// Type"; the registered kinds when the plug-in answers with an error). Sends "AI Live Effect Edit
// Parameters" with a new dictionary (isNew 1); when the plug-in sets done the instance is applied at once,
// otherwise its dialog carries on through UpdateParameters. kCCBadParameterErr for an unknown title,
// kCCNoSelectionErr when no selected object qualifies, kCCCantErr when the plug-in does not run.
CCErr applyLiveEffect(Host& host, const std::string& title);
// Edits an instance of an object's style again (index -1: the last), with a dictionary of its values.
// kCCStaleHandleErr for an object not in the layers, kCCBadParameterErr without such an instance,
// kCCCantErr when its effect is inactive.
CCErr editLiveEffect(Host& host, ObjectId object, int index = -1);
// A new object named newName above a: a copy of a's source whose instances have the parameters the plug-in
// interpolates between a's and b's at t ("AI Live Effect Interpolate Parameters"; an instance without a
// counterpart of the same effect in b keeps a's). Nothing changes when the plug-in fails. t lies in [0, 1].
CCErr blendLiveEffect(Host& host, ObjectId a, ObjectId b, double t, const std::string& newName);
// Replaces the object by its result as plain art, in one undo step; the result takes the object's id and
// place. kCCCantErr when the object has no result.
CCErr expandLiveEffect(Host& host, ObjectId object);
// "AI Live Effect Handle Merge" to the focus effect (the last) of the object's style; the plug-in changes
// the style with the parser.
CCErr mergeLiveEffect(Host& host, ObjectId object);

// What an object shows: its effects and its result (0 when it shows its own art).
const std::vector<EffectInstance>& effectsOf(const Document& doc, ObjectId object);
ObjectId effectResult(const Document& doc, ObjectId object);
// Edits in progress: applied or edited instances whose dialog is still open.
int liveEffectEditsInProgress();
// Has the objects whose source changed go live now (the host does this at the end of every top-level
// message, and when a document is opened while the plug-in runs).
void updateLiveEffects(Host& host);

// Lets time pass: every active timer whose period runs out gets "AI Timer" / "AI Go", in order of time.
// Ticks are sixtieths of a second.
CCErr waitTicks(Host& host, std::int64_t ticks);
// The host's clock in ticks: it moves only when time is let pass, so runs are repeatable.
std::int64_t clockTicks();

} // namespace minihost
