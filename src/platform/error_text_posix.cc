#include "platform/error_text.h"

#include <cstring>

std::string SystemErrorText(int code) { return std::strerror(code); }
