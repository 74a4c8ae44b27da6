// C-linkage entries of the Java bridge for hosts: the hand-over of the
// host's Java virtual machine and the wrapper methods' call counters.
#include "bridge/bridge.hpp"

extern "C" {

JavaVM_* set_JVM(JavaVM_* vm) { return vn::set_JVM(vm); }

void reset_no_of_wrapper_method_calls() { vn::reset_no_of_wrapper_method_calls(); }
void print_no_of_wrapper_method_calls() { vn::print_no_of_wrapper_method_calls(); }

}  // extern "C"
