#pragma once

// The whole flight's route and XTAL's arrival fixes, where the navigation
// database puts them: the flights placed near them share one table.

#include "host/world/Earth.h"

struct RouteFix {
    const char* ident;
    host::GeoPoint at;
};

namespace fix {
inline constexpr RouteFix RALON{"RALON", {46.000793, 6.941843}};
inline constexpr RouteFix BEKOS{"BEKOS", {46.530985, 7.420137}};
inline constexpr RouteFix KAT{"KAT", {47.059144, 7.907842}};
inline constexpr RouteFix MUDEK{"MUDEK", {47.585191, 8.405287}};
inline constexpr RouteFix SOVIL{"SOVIL", {47.985986, 8.792467}};
inline constexpr RouteFix LARIK{"LARIK", {48.241046, 8.978134}};
inline constexpr RouteFix OSMAN{"OSMAN", {48.422377, 9.105047}};
inline constexpr RouteFix TALIF{"TALIF", {48.511861, 9.254125}};
}  // namespace fix
