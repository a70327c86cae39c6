// The intro side of --module, apart from the validator: only the runs link the intro.
#include "app/show.h"
#include "host/module_option.h"

namespace host {

void module_use(const std::vector<uint8_t>& bytes) { show_module = bytes.data(); }

}  // namespace host
