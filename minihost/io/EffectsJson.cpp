/*
 * Converts an object's live effects to and from JSON. Each effect is an object with a name and a
 * params object, and each parameter value is a one-key object whose key names the variant
 * alternative it holds. Writing keeps the effects in their order. Reading checks every level and
 * throws EffectsError at the first wrong value, with a JSON pointer below the list such as
 * /2/params/dx/real.
 */
#include "io/EffectsJson_p.h"

#include "io/FormatCommon_p.h"
#include "io/JsonTree_p.h"

#include <cmath>
#include <limits>

namespace minihost::io {

namespace {

// Indexed by the variant's index, so it must list the names in the order of EffectValue's
// alternatives; in another order a value would be written under another type's key.
constexpr const char* kTypeNames[] = {"integer", "boolean", "real", "string"}; // EffectValue's order

EffectsJson valueToJson(const EffectValue& v)
{
    EffectsJson out = objectWithRoom<EffectsJson>(1);
    DismantleOnUnwind outGuard{out};
    const char* type = kTypeNames[v.index()];
    // The key is the held type's name, so an integer 5 becomes {"integer": 5} and a real 5 becomes
    // {"real": 5}; reading gives back the same alternative.
    std::visit([&](const auto& x) { out[type] = x; }, v);
    return out;
}

EffectValue valueFromJson(const EffectsJson& v, const std::string& ptr)
{
    // Exactly one key: an empty object, or one naming two types, is rejected.
    if (!v.is_object() || v.size() != 1)
        throw EffectsError{ptr, "expected a typed value such as {\"real\": 1.5} (integer, boolean, real or string)"};
    const std::string type = v.begin().key();
    const EffectsJson& x = v.begin().value();
    std::string at = ptr + "/" + type;
    if (type == "integer") {
        // Checked as a double before the cast: 5 and 5.0 pass, while 5.5 and 3000000000 (above
        // 2147483647) are rejected, so the cast is always in range.
        if (!x.is_number() || x.get<double>() != std::floor(x.get<double>()) ||
            x.get<double>() < std::numeric_limits<std::int32_t>::min() ||
            x.get<double>() > std::numeric_limits<std::int32_t>::max())
            throw EffectsError{at, "expected a 32-bit integer"};
        return static_cast<std::int32_t>(x.get<double>());
    }
    if (type == "boolean") {
        if (!x.is_boolean())
            throw EffectsError{at, "expected true or false"};
        return x.get<bool>();
    }
    if (type == "real") {
        // As for coordinates: a value beyond +-1e15 is certainly corrupt, and would only turn the geometry
        // an effect makes into infinities.
        if (!x.is_number() || !validCoordinate(x.get<double>()))
            throw EffectsError{at, "expected a finite number within +-1e15"};
        return x.get<double>();
    }
    if (type == "string") {
        if (!x.is_string())
            throw EffectsError{at, "expected a string"};
        return x.get<std::string>();
    }
    // An unknown type key is reported at the value's own pointer, not below it.
    throw EffectsError{ptr, "unknown value type \"" + type + "\" (integer, boolean, real or string)"};
}

} // namespace

EffectsJson effectsToJson(const std::vector<EffectInstance>& effects)
{
    EffectsJson list = EffectsJson::array();
    DismantleOnUnwind listGuard{list};
    for (const EffectInstance& e : effects) {
        EffectsJson params = objectWithRoom<EffectsJson>(e.params.size());
        DismantleOnExit paramsGuard{params};
        for (const auto& [key, value] : e.params)
            params[key] = valueToJson(value);
        EffectsJson j = objectWithRoom<EffectsJson>(2);
        DismantleOnExit jGuard{j};
        j["name"] = e.effect;
        j["params"] = std::move(params);
        list.push_back(std::move(j));
    }
    return list;
}

std::vector<EffectInstance> effectsFromJson(const EffectsJson& list)
{
    // An empty list is refused as well, so a caller gets one or more effects or an error.
    if (!list.is_array() || list.empty())
        throw EffectsError{"", "expected a list of one or more effects"};
    std::vector<EffectInstance> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Pointers name an element by its index below the list, so element 2 is /2.
        std::string ptr = std::string("/").append(std::to_string(i)); // g++ -O3 warns on "/" + temporary
        const EffectsJson& e = list[i];
        if (!e.is_object())
            throw EffectsError{ptr, "expected an object"};
        auto name = e.find("name");
        if (name == e.end() || !name->is_string() || name->get<std::string>().empty())
            throw EffectsError{ptr + "/name", "expected the effect's name"};
        EffectInstance instance;
        instance.effect = name->get<std::string>();
        // The params key may be absent, which gives an effect with no parameters.
        if (auto params = e.find("params"); params != e.end()) {
            if (!params->is_object())
                throw EffectsError{ptr + "/params", "expected an object of parameters"};
            for (auto it = params->begin(); it != params->end(); ++it) {
                if (it.key().empty())
                    throw EffectsError{ptr + "/params", "a parameter has an empty key"};
                instance.params[it.key()] = valueFromJson(it.value(), ptr + "/params/" + it.key());
            }
        }
        out.push_back(std::move(instance));
    }
    return out;
}

} // namespace minihost::io
