/*
 * Default bodies: writes add nothing, readParams answers 0 (the Cancel phase) and applying reports
 * success, so a derived controller overrides only what its dialog uses.
 */
#include "DialogCtrlr.h"

namespace curvicraft {

void DialogCtrlr::writeMinValues(SettingsWriter&) {}
void DialogCtrlr::writeMaxValues(SettingsWriter&) {}
CCErr DialogCtrlr::writeParams(SettingsWriter&)
{
    return kCCNoErr;
}
std::int16_t DialogCtrlr::readParams(std::string)
{
    return 0;
}
void DialogCtrlr::openLink() {}
void DialogCtrlr::refreshPreview() {}
CCErr DialogCtrlr::applyDialog()
{
    return kCCNoErr;
}
void DialogCtrlr::cancelDialog() {}

} // namespace curvicraft
