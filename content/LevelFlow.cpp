#include "content/Build.h"

namespace content {

void BuildLevelFlow(engine::Node& /*registry*/, engine::Node& /*uiRoot*/, engine::Node& /*level*/) {}

} // namespace content
