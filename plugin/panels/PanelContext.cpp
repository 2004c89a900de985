/*
 * Pushes the plug-in's application context for the lifetime of a scope object, and maps the
 * document's ruler units onto the settings text's units index.
 */
#include "PanelContext.h"

#include "settings/Units.h"
#include "suites/Suites.h"

namespace curvicraft {

PanelContextScope::PanelContextScope() noexcept
{
    // pushed_ records success, so the destructor pops only a context this scope actually pushed.
    if (sPluginRef && sContext)
        pushed_ = sContext->PushAppContext(sPluginRef, &context_) == kCCNoErr;
}

PanelContextScope::~PanelContextScope()
{
    if (pushed_)
        sContext->PopAppContext(context_);
}

// The host numbers its ruler units differently from the settings text's units index.
std::int16_t currentUnitsIndex() noexcept
{
    std::int16_t units = 0;
    // Without the document suite or after a failed query points are used, the same as for any
    // ruler unit not listed.
    if (!sDocument || sDocument->GetDocumentRulerUnits(&units) != kCCNoErr)
        return unitsIndexValue(UnitsIndex::Points);
    switch (units) {
    case kCCUnitsInches:
        return unitsIndexValue(UnitsIndex::Inches);
    case kCCUnitsCentimeters:
        return unitsIndexValue(UnitsIndex::Centimeters);
    case kCCUnitsPicas:
        return unitsIndexValue(UnitsIndex::Picas);
    case kCCUnitsMillimeters:
        return unitsIndexValue(UnitsIndex::Millimeters);
    case kCCUnitsPixels:
        return unitsIndexValue(UnitsIndex::Pixels);
    case kCCUnitsQ:
        return unitsIndexValue(UnitsIndex::Q);
    default:
        return unitsIndexValue(UnitsIndex::Points);
    }
}

} // namespace curvicraft
