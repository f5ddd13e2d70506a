// The run's conversion context made anew, so that a member added to it later is reset too.
#include "conversion/program_state.h"

#include <memory>

#include "conversion/conversion_context.h"

namespace conversion {

void reset_state() {
    // The context holds its open log, which is neither copied nor moved: the old object
    // ends (closing the log) and a default one takes its place.
    std::destroy_at(&CONVERSION);
    std::construct_at(&CONVERSION);
}

}  // namespace conversion
