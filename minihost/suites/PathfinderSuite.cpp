// The pathfinder: cropping the selected clip groups' art to their masks.
#include "SuiteSupport_p.h"
#include "Suites_p.h"

namespace minihost::suites {

namespace {

CCErr CropSelection()
{
    return kCCNotImplementedErr; // the boolean engine is not built yet
}

} // namespace

const CCPathfinderSuite& pathfinder()
{
    static const CCPathfinderSuite table{CropSelection};
    return table;
}

} // namespace minihost::suites
