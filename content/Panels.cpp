#include "content/Build.h"

namespace content {

void BuildPanels(engine::Node& /*uiRoot*/) {}

} // namespace content
