#pragma once

#include <string>
#include <vector>

// The statements that create a new profile database, in the order they run.
const std::vector<std::string>& ProfileSchemaStatements();
