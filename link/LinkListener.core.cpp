/*
 * Stores the link's listener in one file-local pointer, null until set.
 */
#include "link/LinkListener.core.h"

namespace {
TLinkListener* g_listener = nullptr;
}

TLinkListener* LinkListener() {
    return g_listener;
}

void SetLinkListener(TLinkListener* Listener) {
    g_listener = Listener;
}
