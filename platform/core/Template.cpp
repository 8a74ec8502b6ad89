#include "platform/core/Template.h"

namespace engine {

const std::string& Template::name() const {
    static const std::string empty;
    return shared_ ? shared_->name : empty;
}

} // namespace engine
