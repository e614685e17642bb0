#include "fms/Fms.h"

void Fms::updatePosition() {}

void Fms::updateNearbyNavdata() {}

void Fms::dropMessage(const std::string& text) {
    if (messages.empty() || messages.back().text != text) return;
    messages.pop_back();
    if (msgLight && (messages.empty() || messages.back().kind != MESSAGE_ALERT)) msgLight = false;
}
