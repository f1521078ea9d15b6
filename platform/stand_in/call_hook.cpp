/*
 * Holds one hook pointer, null at first, without owning the hook.
 */
#include "platform/stand_in/call_hook.h"

namespace platform {

namespace {
CallHook* activeHook = nullptr;
}

void SetCallHook(CallHook* hook) {
    activeHook = hook;
}

CallHook* ActiveCallHook() {
    return activeHook;
}

}  // namespace platform
