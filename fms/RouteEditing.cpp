#include "fms/Fms.h"

void Fms::executeModification() {}
