// State shared by the dictionary, art-style and live-effect suites: the dictionaries the host hands out,
// the art styles it made, and the effects the plug-in registered. All of it is per host.
#pragma once

#include "HostImpl_p.h"
#include "cc_suites.h"

#include <optional>
#include <string>
#include <vector>

namespace minihost::effects {

// A parameter dictionary handed to the plug-in. While it exists its address is a valid CCDictionaryRef;
// a reference to one that is gone is refused as stale.
class Dictionary {
  public:
    explicit Dictionary(EffectParams values = {});
    ~Dictionary();
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;
    CCDictionaryRef ref() { return reinterpret_cast<CCDictionaryRef>(this); }
    EffectParams values;
};
Dictionary* findDictionary(CCDictionaryRef ref); // null when it names no live dictionary

// Art styles are never disposed by the plug-in; the host keeps them until another host is made.
CCArtStyleHandle newStyle(std::vector<EffectInstance> effects);
const std::vector<EffectInstance>* findStyle(CCArtStyleHandle style);

struct RegisteredEffect {
    std::uintptr_t handle = 0;
    std::string name, title;
    std::int32_t majorVersion = 0, inputKinds = 0, styleFlags = 0;
};
const RegisteredEffect* findEffect(CCLiveEffectHandle handle);
const RegisteredEffect* findEffectNamed(const std::string& name); // null: the effect is inactive

// The effect a message is about, while it is delivered: the parser's focus is its last instance.
struct FocusScope {
    explicit FocusScope(const std::string& effect);
    ~FocusScope();
    std::optional<std::string> previous;
};
const std::optional<std::string>& focusEffect();

// The title of an Effect menu item; null for a handle that names none.
const char* menuItemTitle(CCMenuItemHandle item);

} // namespace minihost::effects
