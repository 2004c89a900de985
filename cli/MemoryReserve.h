// Memory held back for running out of memory. Some destructors allocate (the JSON parser's tree flattens
// itself onto a vector as it is destroyed), and an allocation failing in a destructor while an earlier
// failure unwinds ends the process. With the reserve armed, the first allocation that fails gives it back
// before it throws std::bad_alloc, so that unwinding and the error report have memory to work with.
#pragma once

#include <string>

namespace cli {

// Installs the handler (once) and holds back the reserve again if it was given back; without memory for
// it, the reserve stays empty and failures throw as usual.
void armMemoryReserve();

// What to say, and the status to end with, should memory run out where no error can be raised (in a
// destructor, which the JSON library's allocate in): "curvicraft CMD: FILE: out of memory". Installs a
// terminate handler that says it for an unhandled std::bad_alloc; set again for each file worked on.
void setOutOfMemoryReport(const char* command, const std::string& file, int status);

} // namespace cli
