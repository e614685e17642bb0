#include "fms/Fms.h"

void Fms::updateVnav(bool) {}
