// The registrations of the console's outside services: empty until their
// owners fill them in when the library loads.
#include "zuvo/console/outside_services.hpp"

namespace vn {

AssessmentHooks assessment_hooks;
PostProcessorHooks post_processor_hooks;

}  // namespace vn
