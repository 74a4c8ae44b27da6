/*
 * Scans the start-up arguments left to right for a help request and builds the text that answers
 * it; printing is left to the caller.
 */
#include "support/console_usage.hpp"

#include <cctype>

namespace vn {

bool asks_for_usage(std::span<const std::string> args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help") return true;
    // The size test keeps arg[1] in range for "" and "-". Only the second character counts below,
    // so "-help" acts as "-h", while in "-N -h" the "-h" is skipped as a value.
    if (arg.size() < 2 || arg[0] != '-') continue;
    // toupper is undefined for negative values other than EOF, hence the cast to unsigned char.
    const char flag = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
    if (flag == 'H') return true;
    // The flags that take a value take the next argument, as chkcif reads them.
    if (std::string_view("FGILNT").find(flag) != std::string_view::npos) ++i;
  }
  return false;
}

std::string console_usage(std::string_view program) {
  const std::string name(program);
  return "Usage: " + name +
         " [-E] [-F file] [-G 5|6] [-I file] [-L folder] [-N number] [-T folder] [file]\n"
         "  file        macro file of commands to run at start\n"
         "  -E          plain line input (no line editing)\n"
         "  -F file     macro file of commands to run at start\n"
         "  -G 5|6      preferred Gibbs energy system\n"
         "  -I file     interrupt file: its appearance cancels the running calculation\n"
         "  -L folder   working folder\n"
         "  -N number   console number\n"
         "  -T folder   database folder (blank: the default one)\n"
         "  -h, --help  this text\n";
}

}  // namespace vn
