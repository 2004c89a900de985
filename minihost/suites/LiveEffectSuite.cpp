// Live effects: the effects the plug-in registers with their Effect menu items, the edits of instances in
// progress, and going live. The user-side commands (apply, edit, blend, expand, merge) are here too, since
// they share the edits and the go-live.
#include "LiveEffects.h"

#include "Host.h"
#include "LiveEffects_p.h"
#include "SuiteSupport_p.h"
#include "Suites_p.h"
#include "io/FormatCommon_p.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace minihost::effects {

using suites::guarded;

namespace {

struct MenuItemRecord {
    std::uintptr_t handle = 0;
    // The handle of the effect this item applies; effectByTitle resolves it through findEffect, so
    // an item can outlive its effect and resolve to null.
    std::uintptr_t effect = 0;
    EffectMenuItem item;
};

// An instance being applied or edited, on its own dictionary. `slots` is the instance's place in each
// object's style; for a new instance, the length of the style before it, so that after a revert (which
// takes the instance away again) the next update adds it anew.
struct Edit {
    // Owned by the edit, so the reference sent to the plug-in stays registered as long as the Edit
    // lives.
    std::unique_ptr<Dictionary> dict;
    std::uintptr_t effect = 0;
    std::string effectName;
    bool isNew = false;
    std::vector<ObjectId> objects;
    // Parallel to objects: slots[i] belongs to objects[i].
    std::vector<std::size_t> slots;
    bool sending = false; // the edit message is being delivered
    bool refresh = false; // the plug-in asked for an update while it was: go live once more
    bool finish = false;  // ... with kCCEffectUpdateFinal
};

// Per-host registry of the effects, their menu items, the open edits and the effect in focus.
struct State {
    std::vector<RegisteredEffect> effects;
    std::vector<MenuItemRecord> items;
    // Shared so that an edit removed from the list by endEdit during a message stays alive for the
    // code still running it.
    std::vector<std::shared_ptr<Edit>> edits;
    std::optional<std::string> focus;
    // Each handle is taken after adding 16, so the first one given out is 0x70010. Effects and
    // menu items draw from this one counter, so their handles never coincide.
    std::uintptr_t nextHandle = 0x70000;
};

State& state()
{
    return suites::perHost<State>();
}

} // namespace

const RegisteredEffect* findEffect(CCLiveEffectHandle handle)
{
    for (const RegisteredEffect& e : state().effects)
        if (e.handle == reinterpret_cast<std::uintptr_t>(handle))
            return &e;
    return nullptr;
}

const RegisteredEffect* findEffectNamed(const std::string& name)
{
    Host::Impl* impl = currentImpl();
    // With no plug-in serving this returns nullptr, so effects count as inactive even though they
    // are still registered.
    if (!impl || !impl->pluginServing())
        return nullptr;
    for (const RegisteredEffect& e : state().effects)
        if (e.name == name)
            return &e;
    return nullptr;
}

FocusScope::FocusScope(const std::string& effect) : previous(state().focus)
{
    state().focus = effect;
}

FocusScope::~FocusScope()
{
    state().focus = previous;
}

const std::optional<std::string>& focusEffect()
{
    return state().focus;
}

const char* menuItemTitle(CCMenuItemHandle item)
{
    // Returns null for any handle that is not an effect menu item. GetMenuItemTitle asks here only
    // after the filter items have missed.
    for (const MenuItemRecord& m : state().items)
        if (m.handle == reinterpret_cast<std::uintptr_t>(item))
            return m.item.title.c_str();
    return nullptr;
}

namespace {

// ---- going live -------------------------------------------------------------------------------------

CCErr sendEffect(Host::Impl& impl, const char* selector, void* message)
{
    // Every message in this file goes out through this nested delivery under the live-effect
    // caller.
    return impl.deliverNested(kCCLiveEffectCaller, selector, message);
}

bool within(const Document& doc, ObjectId id, ObjectId ancestor)
{
    // Walks from id up through its parents. It is true when ancestor is id itself or any ancestor
    // of it, so within(doc, x, x) holds.
    for (const Art* a = doc.get(id); a; a = a->parent ? doc.get(a->parent) : nullptr)
        if (a->id == ancestor)
            return true;
    return false;
}

void report(const Document& doc, ObjectId source, const RegisteredEffect& e, CCErr err)
{
    // Does nothing when there is no current host. The message names the effect title, the source
    // object and the error text.
    if (Host* host = Host::current())
        host->emit("effect-error", "\"" + e.title + "\" on " + io::describeForMessage(doc, *doc.get(source)) + ": " +
                                       errorCodeText(err) + " (the previous result stays)");
}

// Makes one object's result: its source copied into the result store, through each effect in order.
// A failing effect leaves the previous result; an inactive effect leaves it too, as nothing can be made.
void goLive(Host::Impl& impl, Document& doc, ObjectId id)
{
    const Art* a = doc.get(id);
    if (!a)
        return;
    // A copy, so the loop works on the chain as it stood when the go-live began.
    std::vector<EffectInstance> chain = a->effects;
    std::vector<const RegisteredEffect*> effects;
    for (const EffectInstance& i : chain) {
        // One effect that is unregistered or inactive stops the whole object before anything is
        // made, so its previous result stays.
        effects.push_back(findEffectNamed(i.effect));
        if (!effects.back())
            return;
    }
    const ObjectId store = doc.resultStore();
    // The first input is a plain copy of the source, placed inside the result store, so the source
    // itself never reaches the plug-in. If the copy yields 0, the loop and the final store are
    // both skipped.
    ObjectId current = doc.copyPlain(id, kCCPlaceInsideOnTop, store);
    for (std::size_t k = 0; current && k < chain.size(); ++k) {
        Dictionary params(chain[k].params);
        CCEffectGoLiveMessage message{};
        message.effect = reinterpret_cast<CCLiveEffectHandle>(effects[k]->handle);
        message.params = params.ref();
        message.inputArt = toHandle(current);
        CCErr err = sendEffect(impl, kCCEffectGoLiveSelector, &message);
        // A null output means the effect worked in place on its input.
        ObjectId out = message.outputArt ? fromHandle(message.outputArt) : current;
        const Art* o = doc.get(out);
        // The output must be art of its own: not a layer, not the source or anything around or in it.
        if (!err && (!o || o->parent == 0 || out == store || within(doc, out, id) || within(doc, id, out)))
            err = kCCStaleHandleErr;
        if (err) {
            report(doc, id, *effects[k], err);
            // Cleans up both input and output, but only objects in the result store and never the
            // store itself, so the source and the previous result survive.
            for (ObjectId made : {current, out})
                if (doc.valid(made) && doc.inResultStore(made) && made != store)
                    doc.dispose(made);
            return;
        }
        // A new output replaces the input. It is moved into the store if it lies elsewhere, and
        // the old input is disposed unless the output contains it.
        if (out != current) {
            if (o->parent != store)
                doc.reorder(out, kCCPlaceInsideOnTop, store);
            if (doc.valid(current) && !within(doc, current, out))
                doc.dispose(current);
            current = out;
        }
    }
    // Only a run through the whole chain replaces the shown result.
    if (current)
        doc.setEffectResult(id, current);
}

Document* servedDocument(Host::Impl& impl)
{
    // Null unless a plug-in is serving and a document is open.
    return impl.pluginServing() && impl.document ? impl.document.get() : nullptr;
}

void goLiveAll(Host::Impl& impl)
{
    Document* doc = servedDocument(impl);
    if (!doc || !doc->hasEffectsToUpdate())
        return;
    // Works on the ids handed over by takeEffectsToUpdate; marks added during these calls are
    // dropped afterwards.
    for (ObjectId id : doc->takeEffectsToUpdate())
        goLive(impl, *doc, id);
    // Never loop: whatever the plug-in changed while going live does not ask for another round.
    doc->dropEffectsToUpdate();
}

// ---- edits ------------------------------------------------------------------------------------------

// Gives each object of the edit the instance with the dictionary's values and has them go live.
void applyEdit(Host::Impl& impl, Edit& edit)
{
    Document* doc = servedDocument(impl);
    if (!doc)
        return;
    for (std::size_t i = 0; i < edit.objects.size(); ++i) {
        const Art* a = doc->get(edit.objects[i]);
        // Objects that are gone, or that live in the result store, are skipped.
        if (!a || doc->inResultStore(a->id))
            continue;
        std::vector<EffectInstance> list = a->effects;
        std::size_t slot = edit.slots[i];
        // With slot 2, for example: if entry 2 is still this effect, its parameters are replaced.
        // A new instance on an object with 2 entries is appended. Anything else leaves the object
        // alone.
        if (slot < list.size() && list[slot].effect == edit.effectName)
            list[slot].params = edit.dict->values;
        else if (edit.isNew && slot == list.size())
            list.push_back(EffectInstance{edit.effectName, edit.dict->values});
        else
            continue; // the style changed under the edit
        doc->setEffects(a->id, std::move(list));
    }
    // All objects get their instance first, then a single go-live round runs.
    goLiveAll(impl);
    // A refresh asked for during the message gets a second round. The objects are marked again
    // because the first round used up the marks.
    if (std::exchange(edit.refresh, false)) {
        for (ObjectId id : edit.objects)
            if (doc->valid(id))
                doc->markForGoingLive(id);
        goLiveAll(impl);
    }
}

// "AI Live Effect Edit Parameters" on the edit's dictionary; applies the instance when the plug-in is done.
CCErr runEdit(Host::Impl& impl, const std::shared_ptr<Edit>& edit)
{
    CCEffectEditMessage message{};
    message.effect = reinterpret_cast<CCLiveEffectHandle>(edit->effect);
    message.params = edit->dict->ref();
    // The first object stands for the whole edit; an empty edit sends the handle of id 0.
    message.art = toHandle(edit->objects.empty() ? 0 : edit->objects.front());
    message.isNew = edit->isNew ? 1 : 0;
    message.allowPreview = 1;
    // sending brackets the delivery, so an UpdateParameters call from inside it only records a
    // refresh and does not send a nested message.
    edit->sending = true;
    CCErr err = sendEffect(impl, kCCEffectEditParametersSelector, &message);
    edit->sending = false;
    // The instance is applied only when the plug-in sets done. An error, or a dialog left open,
    // leaves the objects as they are.
    if (err == kCCNoErr && message.done)
        applyEdit(impl, *edit);
    return err;
}

void endEdit(const std::shared_ptr<Edit>& edit)
{
    // Removes the edit by pointer. Once the last owner lets go, its dictionary is destroyed and
    // its reference turns stale.
    std::erase(state().edits, edit);
}

std::shared_ptr<Edit> findEdit(CCDictionaryRef dict)
{
    // Matches by dictionary reference; this is how UpdateParameters finds the edit the plug-in
    // means.
    for (const auto& e : state().edits)
        if (e->dict->ref() == dict)
            return e;
    return nullptr;
}

// Starts an edit and sends its first message. An edit the plug-in finished at once ends here; one whose
// dialog stays open ends with a final update or with the transaction the dialog holds.
CCErr startEdit(Host::Impl& impl, std::shared_ptr<Edit> edit)
{
    // Listed before the message is sent, so UpdateParameters from inside the message can find it.
    state().edits.push_back(edit);
    CCErr err = runEdit(impl, edit);
    // Ends at once on an error or on a final update asked for during the message. Otherwise it
    // stays listed for later UpdateParameters calls.
    if (err != kCCNoErr || edit->finish)
        endEdit(edit);
    return err;
}

// ---- the suite --------------------------------------------------------------------------------------

CCErr AddLiveEffect(const CCLiveEffectData* data, CCLiveEffectHandle* effect)
{
    Host::Impl* impl = currentImpl();
    if (!impl)
        return kCCCantErr;
    // The title may be empty but not null. The name must be nonempty because it is the key for
    // replacement and for findEffectNamed.
    if (!data || !effect || !impl->isPlugin(data->self) || !data->name || !*data->name || !data->title)
        return kCCBadParameterErr;
    return guarded([&] {
        State& s = state();
        // A plug-in that starts again adds its effects again: the new one replaces the old.
        std::erase_if(s.effects, [&](const RegisteredEffect& e) { return e.name == data->name; });
        RegisteredEffect e;
        e.handle = s.nextHandle += 16;
        e.name = data->name;
        e.title = data->title;
        e.majorVersion = data->majorVersion;
        e.inputKinds = data->inputKinds;
        e.styleFlags = data->styleFlags;
        s.effects.push_back(e);
        *effect = reinterpret_cast<CCLiveEffectHandle>(e.handle);
        return kCCNoErr;
    });
}

CCErr AddLiveEffectMenuItem(CCLiveEffectHandle effect, const char* name, const char* category, const char* title,
                            CCMenuItemHandle* item)
{
    const RegisteredEffect* e = findEffect(effect);
    if (!e)
        return kCCStaleHandleErr;
    if (!name || !category || !title || !*title)
        return kCCBadParameterErr;
    return guarded([&] {
        State& s = state();
        // A menu item with the same name replaces the earlier one, as effects do.
        std::erase_if(s.items, [&](const MenuItemRecord& m) { return m.item.name == name; });
        MenuItemRecord m;
        m.handle = s.nextHandle += 16;
        m.effect = e->handle;
        m.item = EffectMenuItem{name, category, title, e->name};
        s.items.push_back(m);
        // The item output is optional; without it the item is still registered.
        if (item)
            *item = reinterpret_cast<CCMenuItemHandle>(m.handle);
        return kCCNoErr;
    });
}

CCErr GetLiveEffectName(CCLiveEffectHandle effect, const char** name)
{
    const RegisteredEffect* e = findEffect(effect);
    if (!e)
        return kCCStaleHandleErr;
    if (!name)
        return kCCBadParameterErr;
    *name = e->name.c_str();
    return kCCNoErr;
}

CCErr UpdateParameters(CCDictionaryRef params, int32_t options)
{
    Host::Impl* impl = currentImpl();
    if (!impl)
        return kCCCantErr;
    std::shared_ptr<Edit> edit = findEdit(params);
    if (!edit)
        return kCCStaleHandleErr;
    // Only the kCCEffectUpdateFinal bit of options is read.
    bool final = (options & kCCEffectUpdateFinal) != 0;
    if (edit->sending) {
        // Asked from inside the edit message: the host goes live once more after it applied the instance.
        edit->refresh = true;
        // finish is sticky: once a final update has been seen it stays set.
        edit->finish = edit->finish || final;
        return kCCNoErr;
    }
    return guarded([&] {
        // Outside a message, a fresh edit message is sent. The edit then ends if this call or an
        // earlier one was final.
        CCErr err = runEdit(*impl, edit);
        if (final || edit->finish)
            endEdit(edit);
        return err;
    });
}

} // namespace

} // namespace minihost::effects

namespace minihost {

void goLiveChanged(Host::Impl& impl)
{
    // The public entry to one go-live round for whatever the document has marked.
    effects::goLiveAll(impl);
}

void endEffectEdits()
{
    // Clears the list of edits. Once nothing else holds an edit, its dictionary reference is
    // refused as stale.
    effects::state().edits.clear();
}

void dropEffectRegistrations()
{
    // Forgets every effect, item and edit, so handles given out before no longer resolve.
    // nextHandle is not reset, so new handles never repeat old ones.
    effects::State& s = effects::state();
    s.effects.clear();
    s.items.clear();
    s.edits.clear();
}

} // namespace minihost

namespace minihost::suites {

const CCLiveEffectSuite& liveEffect()
{
    static const CCLiveEffectSuite table{effects::AddLiveEffect, effects::AddLiveEffectMenuItem,
                                         effects::GetLiveEffectName, effects::UpdateParameters};
    return table;
}

} // namespace minihost::suites

// ---- what the user does ---------------------------------------------------------------------------------

namespace minihost {

using effects::Edit;
using effects::RegisteredEffect;

namespace {

std::int32_t kindBit(std::int16_t type)
{
    // Maps an art type to the input-kind flag an effect must accept. Other types map to 0, so they
    // never pass the kinds & kindBit test.
    switch (type) {
    case kCCPathArt:
        return kCCEffectInputPaths;
    case kCCGroupArt:
        return kCCEffectInputGroups;
    case kCCCompoundPathArt:
        return kCCEffectInputCompounds;
    default:
        return 0;
    }
}

// The outermost selected objects a user can reach: a group selected only in part gives its selected parts.
void gatherSelected(const Document& doc, ObjectId parent, std::vector<ObjectId>& out)
{
    for (ObjectId c : doc.children(parent)) {
        const Art& a = *doc.get(c);
        // A locked, hidden or unselected child is skipped together with its whole subtree.
        if ((a.attrs & (kCCArtLocked | kCCArtHidden)) || !(a.attrs & kCCArtSelected))
            continue;
        // A group selected only in part is entered, so its selected members are gathered instead
        // of the group.
        if (a.type == kCCGroupArt && !(a.attrs & kCCArtFullySelected))
            gatherSelected(doc, c, out);
        else
            out.push_back(c);
    }
}

// An object a command may act on: in the layers, not a layer group.
const Art* layerObject(Host& host, ObjectId id)
{
    if (!host.hasDocument())
        return nullptr;
    const Document& doc = host.document();
    const Art* a = doc.get(id);
    // Parent 0 marks a layer group, and objects in the result store are excluded too.
    return a && a->parent != 0 && !doc.inResultStore(id) ? a : nullptr;
}

const RegisteredEffect* effectByTitle(const std::string& title)
{
    // Menu item titles are tried first. An item whose effect has gone returns null without falling
    // back to the effect titles.
    for (const effects::MenuItemRecord& m : effects::state().items)
        if (m.item.title == title)
            return effects::findEffect(reinterpret_cast<CCLiveEffectHandle>(m.effect));
    for (const RegisteredEffect& e : effects::state().effects)
        if (e.title == title)
            return &e;
    return nullptr;
}

} // namespace

std::vector<LiveEffectInfo> liveEffects()
{
    std::vector<LiveEffectInfo> out;
    for (const RegisteredEffect& e : effects::state().effects)
        out.push_back({reinterpret_cast<CCLiveEffectHandle>(e.handle), e.name, e.title, e.majorVersion, e.inputKinds,
                       e.styleFlags});
    return out;
}

std::vector<EffectMenuItem> effectMenuItems()
{
    std::vector<EffectMenuItem> out;
    for (const effects::MenuItemRecord& m : effects::state().items)
        out.push_back(m.item);
    return out;
}

CCErr applyLiveEffect(Host& host, const std::string& title)
{
    Host::Impl& impl = host.impl();
    if (!impl.pluginServing())
        return kCCCantErr;
    const RegisteredEffect* found = effectByTitle(title);
    if (!found)
        return kCCBadParameterErr;
    // A copy, so nothing below depends on the registry entry staying in place while messages go
    // out.
    const RegisteredEffect effect = *found;
    return impl.runTopLevel(kCCLiveEffectCaller, kCCEffectEditParametersSelector, [&]() -> CCErr {
        if (!impl.document)
            return kCCNoDocumentErr;
        Document& doc = *impl.document;
        std::vector<ObjectId> selected;
        // Only editable, visible layers are searched.
        for (const Layer& l : doc.layers())
            if (l.editable && l.visible)
                gatherSelected(doc, l.group, selected);
        auto edit = std::make_shared<Edit>();
        for (ObjectId id : selected) {
            CCEffectInputTypeMessage ask{};
            ask.effect = reinterpret_cast<CCLiveEffectHandle>(effect.handle);
            ask.inputArt = toHandle(id);
            ask.inputKinds = effect.inputKinds;
            // The plug-in may change the accepted kinds for each object. If the message fails, the
            // registered kinds are used.
            std::int32_t kinds =
                effects::sendEffect(impl, kCCEffectInputTypeSelector, &ask) == kCCNoErr ? ask.inputKinds : effect.inputKinds;
            const Art* a = doc.get(id);
            if (a && (kinds & kindBit(a->type))) {
                edit->objects.push_back(id);
                // The slot is the current effect count, which is where the new instance will be
                // appended.
                edit->slots.push_back(a->effects.size());
            }
        }
        if (edit->objects.empty())
            return kCCNoSelectionErr;
        edit->dict = std::make_unique<effects::Dictionary>();
        edit->effect = effect.handle;
        edit->effectName = effect.name;
        edit->isNew = true;
        // The undo entry takes the effect's title.
        if (UndoJournal* j = impl.currentJournal())
            j->rename(effect.title);
        return effects::startEdit(impl, edit);
    });
}

CCErr editLiveEffect(Host& host, ObjectId object, int index)
{
    Host::Impl& impl = host.impl();
    return impl.runTopLevel(kCCLiveEffectCaller, kCCEffectEditParametersSelector, [&]() -> CCErr {
        const Art* a = layerObject(host, object);
        if (!a)
            return kCCStaleHandleErr;
        // An index of -1 means the last instance; e.g. with 3 effects, -1 picks slot 2, and 3 or
        // -2 is refused.
        if (a->effects.empty() || index < -1 || index >= static_cast<int>(a->effects.size()))
            return kCCBadParameterErr;
        std::size_t slot = index < 0 ? a->effects.size() - 1 : static_cast<std::size_t>(index);
        const RegisteredEffect* e = effects::findEffectNamed(a->effects[slot].effect);
        if (!e)
            return kCCCantErr;
        auto edit = std::make_shared<Edit>();
        // The dictionary starts from the instance's current parameters.
        edit->dict = std::make_unique<effects::Dictionary>(a->effects[slot].params);
        edit->effect = e->handle;
        edit->effectName = e->name;
        edit->objects = {object};
        edit->slots = {slot};
        return effects::startEdit(impl, edit);
    });
}

CCErr blendLiveEffect(Host& host, ObjectId a, ObjectId b, double t, const std::string& newName)
{
    Host::Impl& impl = host.impl();
    if (!std::isfinite(t) || t < 0 || t > 1 || newName.empty())
        return kCCBadParameterErr;
    return impl.runTopLevel(kCCLiveEffectCaller, kCCEffectInterpolateSelector, [&]() -> CCErr {
        const Art* start = layerObject(host, a);
        const Art* end = layerObject(host, b);
        if (!start || !end)
            return kCCStaleHandleErr;
        Document& doc = *impl.document;
        // The new name must not already be in use in the document.
        if (start->effects.empty() || end->effects.empty() || doc.findByName(newName) != 0)
            return kCCBadParameterErr;
        // Every instance's parameters first, so that a failure changes nothing.
        std::vector<EffectInstance> blended = start->effects;
        const std::vector<EffectInstance> ends = end->effects;
        // Instances are paired by position up to the shorter list. A pair with different effect
        // names, or with an inactive effect, keeps the start's parameters.
        for (std::size_t i = 0; i < blended.size() && i < ends.size(); ++i) {
            const RegisteredEffect* e = effects::findEffectNamed(blended[i].effect);
            if (!e || ends[i].effect != blended[i].effect)
                continue;
            effects::Dictionary from(blended[i].params), to(ends[i].params), out;
            CCEffectInterpolateMessage message{};
            message.effect = reinterpret_cast<CCLiveEffectHandle>(e->handle);
            message.startParams = from.ref();
            message.endParams = to.ref();
            message.outputParams = out.ref();
            message.t = t;
            // Any interpolation error returns before the copy is made, so the document stays
            // unchanged.
            if (CCErr err = effects::sendEffect(impl, kCCEffectInterpolateSelector, &message))
                return err;
            blended[i].params = out.values;
        }
        // The blend is a duplicate of a placed just above it, given the new name and the blended
        // chain; a and b keep their own effects.
        ObjectId copy = doc.duplicate(a, kCCPlaceAbove, a);
        if (!copy)
            return kCCCantErr;
        doc.edit(copy)->name = newName;
        doc.setEffects(copy, std::move(blended));
        return kCCNoErr;
    });
}

CCErr expandLiveEffect(Host& host, ObjectId object)
{
    Host::Impl& impl = host.impl();
    return impl.runTopLevel(kCCLiveEffectCaller, "Expand Appearance", [&]() -> CCErr {
        const Art* a = layerObject(host, object);
        if (!a)
            return kCCStaleHandleErr;
        Document& doc = *impl.document;
        // An object with no shown result cannot be expanded.
        ObjectId result = doc.shownResult(*a);
        if (!result)
            return kCCCantErr;
        // Name and attributes are read before the object is disposed. The result then takes the
        // name, the locked and hidden bits, and the selection.
        const std::string name = a->name;
        const std::int32_t attrs = a->attrs;
        doc.setEffectResult(object, 0, true);
        // The result moves out of the store to sit just above the object; a failed move stops
        // before anything is disposed.
        if (!doc.reorder(result, kCCPlaceAbove, object))
            return kCCCantErr;
        doc.edit(result)->name = name;
        doc.setAttrs(result, kCCArtLocked | kCCArtHidden, attrs);
        doc.dispose(object);
        if (attrs & kCCArtSelected)
            doc.selectWhole(result);
        return kCCNoErr;
    });
}

CCErr mergeLiveEffect(Host& host, ObjectId object)
{
    Host::Impl& impl = host.impl();
    return impl.runTopLevel(kCCLiveEffectCaller, kCCEffectMergeSelector, [&]() -> CCErr {
        const Art* a = layerObject(host, object);
        if (!a)
            return kCCStaleHandleErr;
        if (a->effects.empty())
            return kCCBadParameterErr;
        // Only the effect of the last instance receives the merge message.
        const std::string name = a->effects.back().effect;
        const RegisteredEffect* e = effects::findEffectNamed(name);
        if (!e)
            return kCCCantErr;
        // The merged effect is in focus for the length of the message and is restored on return.
        effects::FocusScope focus(name);
        CCEffectMergeMessage message{};
        message.effect = reinterpret_cast<CCLiveEffectHandle>(e->handle);
        message.art = toHandle(object);
        // The style handed over is built from the object's whole effect list.
        message.style = effects::newStyle(a->effects);
        return effects::sendEffect(impl, kCCEffectMergeSelector, &message);
    });
}

const std::vector<EffectInstance>& effectsOf(const Document& doc, ObjectId object)
{
    // A missing object yields a reference to a shared empty list, so the caller never holds a
    // dangling reference.
    static const std::vector<EffectInstance> none;
    const Art* a = doc.get(object);
    return a ? a->effects : none;
}

ObjectId effectResult(const Document& doc, ObjectId object)
{
    const Art* a = doc.get(object);
    // A missing object yields 0; otherwise the document chooses the shown result.
    return a ? doc.shownResult(*a) : 0;
}

int liveEffectEditsInProgress()
{
    // Counts the edits still listed: those whose plug-in dialog stays open.
    return static_cast<int>(effects::state().edits.size());
}

void updateLiveEffects(Host& host)
{
    // Runs one go-live round; nothing happens unless a plug-in is serving and there are objects
    // marked for update.
    effects::goLiveAll(host.impl());
}

} // namespace minihost
