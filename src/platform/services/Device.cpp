/*
 * Answers with the build's version constant unless a subclass overrides it.
 */
#include "platform/services/Device.h"

#include "Version.h"

namespace glyph {

std::string Device::appVersion() const {
    return kAppVersion;
}

} // namespace glyph
