// The layout validator: what the program relies on in the layout data and never checks itself.
// Every rule of the railway that the sources must keep is tested here, so that a fault fails
// the build with the record and field named instead of misleading a dispatcher at run time.
#pragma once

#include <string>
#include <vector>

#include "kvac/layout_source.h"

// Adds one message per fault, each naming the source record (file, line, index or id, place)
// and the field.
void validateLayout(const LayoutSource& src, std::vector<std::string>& errors);
