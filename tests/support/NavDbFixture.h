#pragma once

#include <string>

#include "tests/support/TestBed.h"

// Builds a navigation database in the folder from the bundled schema, the
// fixture data (unless withFixture is false) and then extraSql, which makes
// a variant in a few lines ("UPDATE Navaids SET Usage = NULL WHERE ID = 2").
// Returns the file's host path; throws when the SQL fails.
std::string buildNavDb(const TempFolder& folder, const std::string& extraSql, bool withFixture = true,
                       const std::string& name = "variant.mdb");
