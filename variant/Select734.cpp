/*
 * Makes this build use the 737-400's values, kVariant734.
 */
#include "variant/Variant.h"

// Returns the inline constant itself, so every caller sees one object.
const Variant& currentVariant() { return kVariant734; }
