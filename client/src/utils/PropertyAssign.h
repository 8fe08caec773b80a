#pragma once

#include <utility>

// The body of a Q_PROPERTY setter: stores the value and emits the change signal only when the
// value differs, so bindings do not re-evaluate for nothing. Returns whether it changed.
template<typename Owner, typename Field, typename Value>
bool assignProperty(Owner *owner, Field &field, Value &&value, void (Owner::*changed)())
{
    if (field == value)
        return false;
    field = std::forward<Value>(value);
    (owner->*changed)();
    return true;
}
