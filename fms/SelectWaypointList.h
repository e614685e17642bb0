#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "nav/Waypoint.h"

// SELECT DESIRED WPT's candidates for an identifier that names several
// places, nearest first, six a page.
struct SelectWaypointList {
    std::vector<Waypoint> candidates;
    std::int32_t page = 1;
    std::int32_t pageCount = 1;
    std::int32_t requestingPage = 0;     // the page that opened the list, shown again after the choice
    std::int32_t requestingSubPage = 1;  // its sub-page; 1 for DIRECT TO and INTC LEG TO
    std::string requestText;  // the identifier that was entered

    void open(const std::string& text, const std::vector<Waypoint>& list) {
        page = 1;
        pageCount = static_cast<std::int32_t>((list.size() + 5) / 6);
        candidates = list;
        requestText = text;
    }
};
