// Taking JSON trees apart without allocating. nlohmann's destructor flattens a non-empty array or object
// onto a vector it allocates, and an allocation failing in a destructor ends the process; when memory has
// run out, that is exactly when trees are destroyed. Clearing a tree from its leaves up needs no memory:
// each container is emptied only once its elements are empty.
#pragma once

#include <nlohmann/json.hpp>

#include <exception>

namespace minihost::io {

// An empty object with room for `keys` members. Growing an object copies its members (their keys are const),
// and a copy failing part way destroys the copies made: with the room taken first, adding members
// moves nothing.
template <class Json> Json objectWithRoom(std::size_t keys)
{
    Json o = Json::object();
    o.template get_ref<typename Json::object_t&>().reserve(keys);
    return o;
}

template <class Json> void dismantle(Json& v) noexcept
{
    if (!v.is_structured())
        return;
    for (auto& child : v)
        dismantle(child);
    v.clear();
}

// Dismantles a tree when it goes out of scope, normally or while an exception unwinds; declared after the
// tree, it runs before the tree's own destructor. Not for a tree that is returned.
template <class Json> struct DismantleOnExit {
    Json& tree;
    ~DismantleOnExit() { dismantle(tree); }
};
template <class Json> DismantleOnExit(Json&) -> DismantleOnExit<Json>;

// Dismantles a tree only while an exception unwinds: for a tree that is returned.
template <class Json> struct DismantleOnUnwind {
    Json& tree;
    int uncaught = std::uncaught_exceptions();
    ~DismantleOnUnwind()
    {
        if (std::uncaught_exceptions() > uncaught)
            dismantle(tree);
    }
};
template <class Json> DismantleOnUnwind(Json&) -> DismantleOnUnwind<Json>;

} // namespace minihost::io
