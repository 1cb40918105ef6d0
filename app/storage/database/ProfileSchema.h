#pragma once

#include <string>
#include <vector>

// The statements that create a new profile database, in the order they run.
const std::vector<std::string>& ProfileSchemaStatements();
// The table or index a statement of the list creates.
std::string ProfileSchemaObjectName(const std::string& statement);
