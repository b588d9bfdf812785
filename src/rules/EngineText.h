#pragma once

#include "rules/tables/RuleTables.h"

namespace glyph {

class TextResources;

// The tables' loader reading the engine's text resources (which must outlive it); with
// none, every resource is missing.
TextLoader textLoaderOf(const TextResources* texts);

} // namespace glyph
