// Art styles (the ordered live effects of an object) and the parser that takes a style apart, removes
// effects and builds a new style. A style handle stands for a fixed list of effects; giving an object a
// style copies the list into the object.
#include "LiveEffects_p.h"
#include "SuiteSupport_p.h"
#include "Suites_p.h"

#include <algorithm>
#include <deque>
#include <memory>

namespace minihost::effects {

namespace {

// Keeps a host's art styles as fixed lists of effect instances and lets plug-ins read, edit and
// rebuild them. A style handle is the list's place in a deque plus one; GetArtStyle copies an
// art's effects into a new style, and SetArtStyle copies a style's list back into an art.
// ParseStyle loads a style's list into a parser as separately allocated effects whose addresses
// serve as handles. RemoveEffect and the parameter dictionaries from GetEffectParams change the
// parser, and CreateNewStyle builds a new style from what it then holds. Parsers and their effects
// are looked up by searching the host's parsers, so handles that are no longer held are reported
// stale.
struct StyleState {
    // A deque, so the pointers findStyle returns stay valid when newStyle appends; nothing here
    // removes an entry, so handle 1 always names the first style made on this host.
    std::deque<std::vector<EffectInstance>> styles; // handle = place + 1
};

StyleState& styleState()
{
    return suites::perHost<StyleState>();
}

} // namespace

CCArtStyleHandle newStyle(std::vector<EffectInstance> effects)
{
    StyleState& s = styleState();
    s.styles.push_back(std::move(effects));
    // The handle is the new size: the first style gets 1, so a null handle never names a style.
    return reinterpret_cast<CCArtStyleHandle>(static_cast<std::uintptr_t>(s.styles.size()));
}

const std::vector<EffectInstance>* findStyle(CCArtStyleHandle style)
{
    StyleState& s = styleState();
    auto place = reinterpret_cast<std::uintptr_t>(style);
    // With 3 styles, handle 3 gives styles[2], while handle 0 or 4 gives null, which callers
    // report as a stale handle.
    return place >= 1 && place <= s.styles.size() ? &s.styles[place - 1] : nullptr;
}

} // namespace minihost::effects

namespace minihost::suites {

namespace {

// ---- the art style suite ----

CCErr GetArtStyle(CCArtHandle art, CCArtStyleHandle* style)
{
    Document* doc = nullptr;
    const Art* a = nullptr;
    if (CCErr err = lookupArt(art, doc, a))
        return err;
    if (!style)
        return kCCBadParameterErr;
    return guarded([&] {
        *style = effects::newStyle(a->effects);
        return kCCNoErr;
    });
}

CCErr SetArtStyle(CCArtHandle art, CCArtStyleHandle style)
{
    Document* doc = nullptr;
    const Art* a = nullptr;
    if (CCErr err = lookupArt(art, doc, a))
        return err;
    const std::vector<EffectInstance>* effects = effects::findStyle(style);
    if (!effects)
        return kCCStaleHandleErr;
    // Only art in the layers carries effects: a layer group, or the art an effect works on, does not.
    bool kind = a->type == kCCPathArt || a->type == kCCGroupArt || a->type == kCCCompoundPathArt;
    if (a->parent == 0 || !kind || doc->inResultStore(a->id))
        return kCCBadParameterErr;
    return guarded([&] {
        // The art's whole effect list is replaced, and the style is left as it was, so it can be
        // given to further objects.
        doc->setEffects(a->id, *effects);
        return kCCNoErr;
    });
}

// ---- the parser ----

struct ParserEffect {
    EffectInstance instance;
    // Until then currentInstance uses the parsed parameters; afterwards it takes the dictionary's
    // values, so edits made through it reach CreateNewStyle.
    std::unique_ptr<effects::Dictionary> params; // made when the plug-in asks for it
};

struct Parser {
    // Each effect is on the heap so that its address, its handle, survives erasing other effects
    // from the vector.
    std::vector<std::unique_ptr<ParserEffect>> effects;
    // Points into effects; RemoveEffect clears it when it removes that effect, and ParseStyle
    // resets it.
    ParserEffect* focus = nullptr;
};

struct ParserState {
    std::vector<std::unique_ptr<Parser>> parsers;
};

ParserState& parserState()
{
    return perHost<ParserState>();
}

Parser* findParser(CCStyleParser h)
{
    for (auto& p : parserState().parsers)
        if (reinterpret_cast<CCStyleParser>(p.get()) == h)
            return p.get();
    return nullptr;
}

// Searches every parser of the host, so an effect handle needs no parser; one from a disposed or
// reparsed parser is not found and is stale.
ParserEffect* findParserEffect(CCParserEffect h)
{
    for (auto& p : parserState().parsers)
        for (auto& e : p->effects)
            if (reinterpret_cast<CCParserEffect>(e.get()) == h)
                return e.get();
    return nullptr;
}

EffectInstance currentInstance(const ParserEffect& e)
{
    EffectInstance i = e.instance;
    if (e.params)
        i.params = e.params->values;
    return i;
}

CCErr NewParser(CCStyleParser* parser)
{
    // A parser belongs to the current host's state, so there must be one.
    if (!Host::current())
        return kCCCantErr;
    if (!parser)
        return kCCBadParameterErr;
    return guarded([&] {
        auto p = std::make_unique<Parser>();
        *parser = reinterpret_cast<CCStyleParser>(p.get());
        parserState().parsers.push_back(std::move(p));
        return kCCNoErr;
    });
}

CCErr DisposeParser(CCStyleParser parser)
{
    auto& all = parserState().parsers;
    auto it = std::find_if(all.begin(), all.end(),
                           [&](const auto& p) { return reinterpret_cast<CCStyleParser>(p.get()) == parser; });
    if (it == all.end())
        return kCCStaleHandleErr;
    // Erasing frees the parser with its effects and their dictionaries, so all their handles
    // become stale.
    all.erase(it);
    return kCCNoErr;
}

CCErr ParseStyle(CCStyleParser parser, CCArtStyleHandle style)
{
    Parser* p = findParser(parser);
    const std::vector<EffectInstance>* list = effects::findStyle(style);
    if (!p || !list)
        return kCCStaleHandleErr;
    return guarded([&] {
        // Reparsing drops the earlier effects and their dictionaries, making their handles stale.
        p->effects.clear();
        p->focus = nullptr;
        for (const EffectInstance& i : *list)
            p->effects.push_back(std::make_unique<ParserEffect>(ParserEffect{i, nullptr}));
        // The focus: the last instance of the effect the current message is about, else the last effect.
        const auto& about = effects::focusEffect();
        // With effects A, B, A and a message about A, the walk from the end stops at the third
        // effect; with no message it stops at the last effect at once.
        for (auto it = p->effects.rbegin(); it != p->effects.rend() && !p->focus; ++it)
            if (!about || (*it)->instance.effect == *about)
                p->focus = it->get();
        return kCCNoErr;
    });
}

CCErr CountEffects(CCStyleParser parser, int32_t* count)
{
    Parser* p = findParser(parser);
    if (!p)
        return kCCStaleHandleErr;
    if (!count)
        return kCCBadParameterErr;
    *count = static_cast<int32_t>(p->effects.size());
    return kCCNoErr;
}

CCErr GetFocusEffect(CCStyleParser parser, CCParserEffect* effect)
{
    Parser* p = findParser(parser);
    if (!p)
        return kCCStaleHandleErr;
    if (!effect)
        return kCCBadParameterErr;
    *effect = reinterpret_cast<CCParserEffect>(p->focus);
    // The handle is written even when null.
    return p->focus ? kCCNoErr : kCCCantErr; // a style without effects has no focus
}

CCErr GetEffectHandle(CCParserEffect effect, CCLiveEffectHandle* liveEffect)
{
    ParserEffect* e = findParserEffect(effect);
    if (!e)
        return kCCStaleHandleErr;
    if (!liveEffect)
        return kCCBadParameterErr;
    const effects::RegisteredEffect* r = effects::findEffectNamed(e->instance.effect);
    *liveEffect = reinterpret_cast<CCLiveEffectHandle>(r ? r->handle : 0);
    return kCCNoErr;
}

CCErr RemoveEffect(CCStyleParser parser, CCParserEffect effect)
{
    Parser* p = findParser(parser);
    if (!p)
        return kCCStaleHandleErr;
    auto it = std::find_if(p->effects.begin(), p->effects.end(),
                           [&](const auto& e) { return reinterpret_cast<CCParserEffect>(e.get()) == effect; });
    // An effect of another parser is not in this list, so it counts as stale here.
    if (it == p->effects.end())
        return kCCStaleHandleErr;
    if (p->focus == it->get())
        p->focus = nullptr;
    p->effects.erase(it);
    return kCCNoErr;
}

CCErr CreateNewStyle(CCStyleParser parser, CCArtStyleHandle* style)
{
    Parser* p = findParser(parser);
    if (!p)
        return kCCStaleHandleErr;
    if (!style)
        return kCCBadParameterErr;
    return guarded([&] {
        std::vector<EffectInstance> list;
        for (const auto& e : p->effects)
            list.push_back(currentInstance(*e));
        *style = effects::newStyle(std::move(list));
        return kCCNoErr;
    });
}

CCErr GetEffectParams(CCParserEffect effect, CCDictionaryRef* params)
{
    ParserEffect* e = findParserEffect(effect);
    if (!e)
        return kCCStaleHandleErr;
    if (!params)
        return kCCBadParameterErr;
    return guarded([&] {
        if (!e->params)
            e->params = std::make_unique<effects::Dictionary>(e->instance.params);
        *params = e->params->ref();
        return kCCNoErr;
    });
}

} // namespace

const CCArtStyleSuite& artStyle()
{
    // Aggregate initialisation is by position, so the functions must follow the order of the
    // suite's fields.
    static const CCArtStyleSuite table{GetArtStyle, SetArtStyle};
    return table;
}

const CCArtStyleParserSuite& artStyleParser()
{
    static const CCArtStyleParserSuite table{NewParser,       DisposeParser, ParseStyle,     CountEffects,
                                             GetFocusEffect,  GetEffectHandle, RemoveEffect, CreateNewStyle,
                                             GetEffectParams};
    return table;
}

} // namespace minihost::suites
