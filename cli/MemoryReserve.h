// Memory held back for running out of memory. Some destructors allocate (the JSON parser's tree flattens
// itself onto a vector as it is destroyed), and an allocation failing in a destructor while an earlier
// failure unwinds ends the process. With the reserve armed, the first allocation that fails gives it back
// before it throws std::bad_alloc, so that unwinding and the error report have memory to work with.
#pragma once

namespace cli {

// Installs the handler (once) and holds back the reserve again if it was given back; without memory for
// it, the reserve stays empty and failures throw as usual.
void armMemoryReserve();

} // namespace cli
