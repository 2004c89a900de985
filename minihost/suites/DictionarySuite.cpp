// Parameter dictionaries of live effects: text keys to integers, booleans, reals and texts. The host
// owns every dictionary; one handed to the plug-in is valid while the message (or the edit) that holds
// it lasts, and a reference to one that is gone is refused as stale.
#include "LiveEffects_p.h"
#include "SuiteSupport_p.h"
#include "Suites_p.h"

#include <cmath>
#include <unordered_set>

namespace minihost::effects {

namespace {

// Registry of every Dictionary now constructed. It is how findDictionary tells a live reference
// from a dangling one. Being function-local, it exists before the first Dictionary is built.
std::unordered_set<const Dictionary*>& liveDictionaries()
{
    static std::unordered_set<const Dictionary*> live;
    return live;
}

} // namespace

// Registers itself on construction so that its reference is accepted; the given values are moved
// in.
Dictionary::Dictionary(EffectParams v) : values(std::move(v))
{
    liveDictionaries().insert(this);
}

// Unregisters on destruction, so a reference kept after the dictionary is gone is refused as stale
// instead of being read.
Dictionary::~Dictionary()
{
    liveDictionaries().erase(this);
}

Dictionary* findDictionary(CCDictionaryRef ref)
{
    // The reference is the object's address. It is only dereferenced after the registry confirms
    // it, so null or unknown pointers yield nullptr.
    auto* d = reinterpret_cast<Dictionary*>(ref);
    return d && liveDictionaries().count(d) ? d : nullptr;
}

} // namespace minihost::effects

namespace minihost::suites {

namespace {

using effects::Dictionary;

// The dictionary and a usable key, or the status that refuses them.
CCErr lookup(CCDictionaryRef ref, const char* key, Dictionary*& dict)
{
    // The dictionary is checked before the key, so a bad reference always reports
    // kCCStaleHandleErr. Null and empty keys both count as bad parameters.
    dict = effects::findDictionary(ref);
    if (!dict)
        return kCCStaleHandleErr;
    return key && *key ? kCCNoErr : kCCBadParameterErr;
}

template <class T> CCErr getEntry(CCDictionaryRef ref, const char* key, T* value)
{
    Dictionary* d = nullptr;
    if (CCErr err = lookup(ref, key, d))
        return err;
    if (!value)
        return kCCBadParameterErr;
    // An entry of another type is reported as not found, just like a missing key; e.g. asking for
    // a real from a key that holds an integer fails instead of converting.
    auto it = d->values.find(key);
    if (it == d->values.end() || !std::holds_alternative<T>(it->second))
        return kCCDictKeyNotFoundErr;
    *value = std::get<T>(it->second);
    return kCCNoErr;
}

template <class T> CCErr setEntry(CCDictionaryRef ref, const char* key, T value)
{
    Dictionary* d = nullptr;
    if (CCErr err = lookup(ref, key, d))
        return err;
    return guarded([&] {
        // operator[] creates the key when it is absent, and it overwrites an existing entry
        // whatever that entry's type was.
        d->values[key] = std::move(value);
        return kCCNoErr;
    });
}

CCBool32 IsKnown(CCDictionaryRef dict, const char* key)
{
    Dictionary* d = nullptr;
    // Any failure of lookup, a stale dictionary or an empty key included, gives 0 instead of an
    // error.
    return lookup(dict, key, d) == kCCNoErr && d->values.count(key) ? 1 : 0;
}

CCErr GetEntryType(CCDictionaryRef dict, const char* key, int32_t* type)
{
    Dictionary* d = nullptr;
    if (CCErr err = lookup(dict, key, d))
        return err;
    if (!type)
        return kCCBadParameterErr;
    // Type codes are the variant's alternative index plus one, so the first alternative reports 1.
    // The codes therefore follow the order of EffectParams' alternatives, and a missing key
    // reports kCCDictNoEntry.
    auto it = d->values.find(key);
    *type = it == d->values.end() ? kCCDictNoEntry : static_cast<int32_t>(it->second.index()) + 1;
    return kCCNoErr;
}

CCErr GetRealEntry(CCDictionaryRef dict, const char* key, double* value)
{
    return getEntry(dict, key, value);
}

CCErr SetRealEntry(CCDictionaryRef dict, const char* key, double value)
{
    // NaN and the infinities are refused before the dictionary is even looked up.
    if (!std::isfinite(value))
        return kCCBadParameterErr; // a document could not hold it
    return setEntry(dict, key, value);
}

CCErr GetIntegerEntry(CCDictionaryRef dict, const char* key, int32_t* value)
{
    return getEntry(dict, key, value);
}

CCErr SetIntegerEntry(CCDictionaryRef dict, const char* key, int32_t value)
{
    return setEntry(dict, key, value);
}

CCErr GetBooleanEntry(CCDictionaryRef dict, const char* key, CCBool32* value)
{
    // The stored alternative is bool, so it is read into a bool and widened to 1 or 0. A null
    // value is passed on as null, so getEntry refuses it after the lookup checks.
    bool b = false;
    CCErr err = getEntry(dict, key, value ? &b : nullptr);
    if (err == kCCNoErr)
        *value = b ? 1 : 0;
    return err;
}

CCErr SetBooleanEntry(CCDictionaryRef dict, const char* key, CCBool32 value)
{
    // Any nonzero CCBool32 is stored as true.
    return setEntry(dict, key, value != 0);
}

CCErr DeleteEntry(CCDictionaryRef dict, const char* key)
{
    Dictionary* d = nullptr;
    if (CCErr err = lookup(dict, key, d))
        return err;
    // erase returns how many entries it removed, so a missing key yields kCCDictKeyNotFoundErr.
    return d->values.erase(key) ? kCCNoErr : kCCDictKeyNotFoundErr;
}

CCErr GetStringEntry(CCDictionaryRef dict, const char* key, const char** value)
{
    Dictionary* d = nullptr;
    if (CCErr err = lookup(dict, key, d))
        return err;
    if (!value)
        return kCCBadParameterErr;
    // The returned pointer points into the stored string. It stays usable only until that entry is
    // overwritten or deleted, or until the dictionary is destroyed.
    auto it = d->values.find(key);
    if (it == d->values.end() || !std::holds_alternative<std::string>(it->second))
        return kCCDictKeyNotFoundErr;
    *value = std::get<std::string>(it->second).c_str();
    return kCCNoErr;
}

CCErr SetStringEntry(CCDictionaryRef dict, const char* key, const char* value)
{
    // A null text is refused; an empty text is stored as an entry.
    if (!value)
        return kCCBadParameterErr;
    return setEntry(dict, key, std::string(value));
}

} // namespace

const CCDictionarySuite& dictionary()
{
    // Positional initialization: the order must follow the fields of CCDictionarySuite.
    static const CCDictionarySuite table{IsKnown,         GetEntryType,    GetRealEntry,    SetRealEntry,
                                         GetIntegerEntry, SetIntegerEntry, GetBooleanEntry, SetBooleanEntry,
                                         DeleteEntry,     GetStringEntry,  SetStringEntry};
    return table;
}

} // namespace minihost::suites
